#pragma once

#include "engine/render/DrawList.h"

#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

class FrameCapture;
class HeadlessHost;

// Keeps pictures of a game played headless at the moments a player would remember: the tutorial
// and every battle at their busiest (the most enemy units in sight, then the most drawn; in the
// tutorial, with the guide speaking), the home screen, the map and the war preparation as they
// stood at the last tap given there (the one that leaves them, every popup closed), and the results
// as they stood at the first tap. The frame chosen is kept as a copy of its draw list and drawn
// once, as a numbered PNG file in a folder, when its screen closes: 01-tutorial.png, 02-home.png,
// 03-day1-map.png, 04-day1-prepare.png, 05-day1-battle.png, 06-day1-results.png, ...; a day played
// again writes over that day's pictures.
class DemoCamera {
public:
    struct Picture {
        std::string file;    // its name in the folder
        std::string caption; // what it shows, for a listing
    };

    // Watches the host's frames and taps from now on; the folder must exist. The host and the
    // capture must outlive the camera.
    DemoCamera(HeadlessHost& host, FrameCapture& capture, std::string folder);
    ~DemoCamera();
    DemoCamera(const DemoCamera&) = delete;
    DemoCamera& operator=(const DemoCamera&) = delete;

    // Writes the picture of the screen still open; call once the game is over.
    void finish();
    // The pictures written, in the order their screens came.
    const std::vector<Picture>& pictures() const { return written; }
    // Pictures that could not be written (each logged).
    int failures() const { return failed; }

private:
    enum class Stage { Other, Tutorial, Home, Map, Prepare, Battle, Results };

    // The stage the running scene shows.
    Stage stageNow() const;
    void afterFrame();
    void atTap();
    // How much a battle frame shows: its enemy units in sight (their middle within the visible
    // area, dying ones included), one more in the tutorial while the guide speaks, and, between
    // frames showing as many, how much is drawn.
    size_t busyness() const;
    // Keeps the frame on screen as this stage's picture.
    void hold();
    // Writes the picture held for the stage that just closed, when there is one.
    void closeStage();
    static std::string caption(Stage stage, int day);

    HeadlessHost& host;
    FrameCapture& capture;
    std::string folder;
    Stage stage = Stage::Other; // the stage shown by the last frame
    int day = 0;                // the day of the last preparation or battle opened
    engine::DrawList held;      // the frame kept for this stage's picture
    bool holding = false;       // `held` is a frame of this stage, not yet written
    size_t busiest = 0;         // the busyness of the battle frame held
    std::vector<Picture> written;
    std::map<std::pair<Stage, int>, size_t> writtenAt; // the picture of a stage and day in `written`
    int failed = 0;
};
