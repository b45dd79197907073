#pragma once

// Paces game time to a window's shown frames: each shown frame runs the fixed 1/60 s frames that
// real time has made due since the last one, times the game's speed (2x and 4x run more frames a
// shown frame, never longer ones, so play is the same at any speed). It runs at most
// kMaxFramesPerDisplay times the speed in one shown frame and drops the rest of a backlog, so
// game time never runs ahead of what the display shows after a stall.
class FramePacer {
public:
    // Frames a shown frame may run at 1x.
    static constexpr int kMaxFramesPerDisplay = 4;
    // The speeds a player can pick, slowest first.
    static constexpr int kSpeeds[] = {1, 2, 4};

    // The frames due after `realSeconds` more of real time at `speed` frames of game time a frame
    // of real time.
    int framesDue(double realSeconds, int speed);
    // Real seconds from now until the next shown frame is due at `speed`: shown frames keep to
    // 60 a second at every speed (a faster speed steps more frames in each, it shows no more).
    double secondsUntilNextShownFrame(int speed) const;
    // Forgets the time not stepped yet (after a pause or the background: nothing is made up for).
    void reset() { due = 0; }

    // The speed after `speed` in kSpeeds, the slowest after the fastest.
    static int nextSpeed(int speed);
    // A speed of kSpeeds.
    static bool isSpeed(int speed);

private:
    double due = 0; // game seconds due and not stepped yet
};
