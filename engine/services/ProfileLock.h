#pragma once

#include <string>

namespace engine {

// The right to write one profile, held by one open store at a time in the whole machine: an
// exclusive lock on "<profile>.lock" beside the profile. The kernel takes the lock back when the
// holder closes it or dies in any way (killed included), so a crashed game never leaves its
// profile locked. The lock belongs to the open file, not to the process: a second store in the same
// process is refused too. The file holds the holder's process id, for the message others give; it
// is never removed, since removing it while a store holds it would let a second holder in.
class ProfileLock {
public:
    enum class Outcome {
        Held,          // this lock holds the profile
        HeldElsewhere, // another store holds it (otherHolder() names its process when known)
        Unavailable,   // the lock file cannot be made or locked (a read-only folder); error() says why
    };

    ProfileLock() = default;
    // Lets go of the lock.
    ~ProfileLock();
    ProfileLock(const ProfileLock&) = delete;
    ProfileLock& operator=(const ProfileLock&) = delete;

    // The lock file of a profile.
    static std::string lockPathFor(const std::string& profilePath);

    // Takes the lock of the profile, trying again every few milliseconds for up to `waitMilliseconds`
    // while another store holds it. A lock already held stays held.
    Outcome acquire(const std::string& profilePath, int waitMilliseconds = 0);
    bool isHeld() const { return fd >= 0; }
    // Lets go of the lock now.
    void release();

    // The process id the holder wrote into the lock file (0 when unknown), after HeldElsewhere.
    long otherHolder() const { return holderPid; }
    // Why the last acquire did not hold the lock.
    const std::string& error() const { return errorText; }

private:
    Outcome tryOnce(const std::string& lockPath);

    int fd = -1;           // the open, locked lock file; -1 when not held
    long holderPid = 0;    // the other holder's process id, 0 when unknown
    std::string errorText; // why the lock is not held
};

} // namespace engine
