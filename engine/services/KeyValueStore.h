#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace engine {

// The player profile: a flat set of typed values under string keys. Absent keys read as the type's
// zero or the caller's default. A key read with another type than it was written with is converted
// numerically (int, bool and double into each other; a string through its leading number, "true"
// and "false" also for bool) instead of giving garbage; writing a key replaces its type. Writes are
// visible to reads at once; `commitPending` sends them on their way to the disk and `flush` waits
// until they are there.
class KeyValueStore {
public:
    enum class ValueType { Integer, Bool, Double, String };
    // The alternatives are in the order of ValueType.
    using Value = std::variant<int, bool, double, std::string>;

    struct Entry {
        std::string key;
        ValueType type;
        Value value;
    };

    virtual ~KeyValueStore();

    virtual int getIntegerForKey(const std::string& key, int defaultValue = 0) = 0;
    virtual bool getBoolForKey(const std::string& key, bool defaultValue = false) = 0;
    virtual double getDoubleForKey(const std::string& key, double defaultValue = 0.0) = 0;
    virtual std::string getStringForKey(const std::string& key, const std::string& defaultValue = "") = 0;

    virtual void setIntegerForKey(const std::string& key, int value) = 0;
    virtual void setBoolForKey(const std::string& key, bool value) = 0;
    virtual void setDoubleForKey(const std::string& key, double value) = 0;
    virtual void setStringForKey(const std::string& key, const std::string& value) = 0;
    // Writes a value with the setter of its own type (what a recording or a copied profile holds).
    void setValueForKey(const std::string& key, const Value& value);
    // Adds `delta` to an integer in one step (the read and the write cannot be split by another
    // thread), saturating at the int limits, and returns the new value. Currency and stock changes
    // use it: the purchase callback credits from another thread while the game may be spending.
    virtual int addToIntegerForKey(const std::string& key, int delta) = 0;
    // A credit paid for outside the game (a purchase): added as addToIntegerForKey does, and a
    // store that shares its file with other processes makes sure it is never lost, even when
    // another process holds the profile. Callers flush right after.
    virtual int creditIntegerForKey(const std::string& key, int delta) { return addToIntegerForKey(key, delta); }

    virtual bool hasKey(const std::string& key) = 0;
    virtual std::optional<ValueType> typeOf(const std::string& key) = 0;
    // Every key with its type and value, sorted by key.
    virtual std::vector<Entry> entries() = 0;

    // Makes everything written so far durable, in one step, and returns once it is (or once that
    // failed): after a crash the profile is exactly as it was after some commit, never a mix, and
    // never older than the last flush that succeeded. Callers flush what must not be lost even to a
    // kill the next moment: the first run, purchases, claims, going to the background.
    virtual void flush() = 0;
    // Called by the director at the end of every frame: commits the writes not yet made durable,
    // without making the frame wait for the disk where the store can avoid it (a store with a file
    // commits on a thread of its own). Cheap when nothing was written.
    virtual void commitPending() = 0;
    // True when the last attempt to make writes durable that has ended failed (disk full,
    // read-only profile, a profile that could not be opened). The values stay in memory and the
    // next flush or commitPending retries.
    virtual bool lastFlushFailed() = 0;
    virtual std::string lastError() = 0;

    static ValueType typeOfValue(const Value& value) { return static_cast<ValueType>(value.index()); }
    // The conversions used when a key is read with another type than it holds.
    static int toInteger(const Value& value);
    static bool toBool(const Value& value);
    static double toDouble(const Value& value);
    static std::string toText(const Value& value);
};

} // namespace engine
