#pragma once

// `morvek campaign --autopilot`: plays a fresh install from the tutorial through day 15 with the
// autopilot (replaying lost days) and reports every day, as one JSON object with --json; progress
// (day, attempt, result) goes to standard error as it happens.
class CampaignCommand {
public:
    static int run(int argc, char** argv);
};
