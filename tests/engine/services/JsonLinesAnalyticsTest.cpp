/*
 * Checks an analytics recorder that keeps events and session changes as records in memory and,
 * when given a path, also appends them to a file as one JSON object per line. The tests drive it
 * through startSession, logEvent and endSession, then compare records() with the file read back
 * from disk. Session numbers tie the two together: 0 outside a session, then 1 for the first start
 * and 2 for the next. The engine log, caught with LogCapture, is a third output, searched for
 * echoes, failure reports and the application key.
 */
#include "engine/services/JsonLinesAnalytics.h"

#include "tests/engine/services/ServicesTestSupport.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using engine::JsonLinesAnalytics;
using Kind = JsonLinesAnalytics::RecordKind;
using servicestest::LogCapture;
using servicestest::TempDir;

const std::string appKey = "MORVEKANALYTICS2KEY7";

// getline drops the newline and yields no extra entry after a final one, so "a\nb\n" gives two
// lines, while a blank line in the middle would still show up as an empty string.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

TEST(JsonLinesAnalytics, RecordsSessionsAndEventsInMemoryAndAsJsonLines) {
    TempDir temp;
    const std::string path = temp.path("analytics.jsonl");
    // The file has a line before the recorder opens it; finding it first at the end shows that
    // records are appended and nothing is truncated.
    temp.write("analytics.jsonl", "{\"kind\":\"earlier run\"}\n");
    JsonLinesAnalytics analytics(path);
    analytics.logEvent("EARLY", {});
    analytics.startSession(appKey);
    analytics.logEvent("HELP_ANALYTICS", {{"HELP", "HELP_START"}});
    // Starting while session 1 runs adds two records, the end of 1 and the start of 2. The first
    // endSession closes session 2 and the second finds nothing to close, so the six calls give 1 +
    // 1 + 1 + 2 + 1 + 0 = 6 records.
    analytics.startSession(appKey);
    analytics.endSession();
    analytics.endSession();

    const std::vector<JsonLinesAnalytics::Record> records = analytics.records();
    ASSERT_EQ(records.size(), 6u);
    EXPECT_EQ(records[0].kind, Kind::Event);
    EXPECT_EQ(records[0].session, 0) << "outside any session";
    EXPECT_EQ(records[1].kind, Kind::SessionStart);
    EXPECT_EQ(records[2].name, "HELP_ANALYTICS");
    EXPECT_EQ(records[2].params, (std::map<std::string, std::string>{{"HELP", "HELP_START"}}));
    EXPECT_EQ(records[2].session, 1);
    EXPECT_EQ(records[3].kind, Kind::SessionEnd) << "a second start ends the running session";
    EXPECT_EQ(records[4].session, 2);
    EXPECT_EQ(records[5].kind, Kind::SessionEnd);
    EXPECT_FALSE(analytics.isSessionActive());

    const std::string fingerprint = JsonLinesAnalytics::fingerprint(appKey);
    EXPECT_EQ(linesOf(TempDir::read(path)), (std::vector<std::string>{
                                                 "{\"kind\":\"earlier run\"}",
                                                 "{\"kind\":\"event\",\"session\":0,\"event\":\"EARLY\",\"params\":{}}",
                                                 "{\"kind\":\"sessionStart\",\"session\":1,\"appKeyFingerprint\":\"" +
                                                     fingerprint + "\"}",
                                                 "{\"kind\":\"event\",\"session\":1,\"event\":\"HELP_ANALYTICS\","
                                                 "\"params\":{\"HELP\":\"HELP_START\"}}",
                                                 "{\"kind\":\"sessionEnd\",\"session\":1}",
                                                 "{\"kind\":\"sessionStart\",\"session\":2,\"appKeyFingerprint\":\"" +
                                                     fingerprint + "\"}",
                                                 "{\"kind\":\"sessionEnd\",\"session\":2}",
                                             }));
}

TEST(JsonLinesAnalytics, TheApplicationKeyNeverAppearsInTheClear) {
    TempDir temp;
    const std::string path = temp.path("analytics.jsonl");
    LogCapture capture;
    JsonLinesAnalytics analytics(path);
    // The echo has to be on before the session starts, so that the log has lines to search besides
    // the file and the records.
    analytics.setDebugLogEnabled(true);
    analytics.startSession(appKey);
    analytics.logEvent("LEVELS_ANALYTICS", {{"DAYS", "DAY3"}});

    EXPECT_EQ(TempDir::read(path).find(appKey), std::string::npos);
    for (const std::string& line : capture.lines) {
        EXPECT_EQ(line.find(appKey), std::string::npos) << line;
    }
    for (const auto& record : analytics.records()) {
        for (const auto& [key, value] : record.params) {
            EXPECT_EQ(value.find(appKey), std::string::npos);
        }
    }
    const std::string fingerprint = JsonLinesAnalytics::fingerprint(appKey);
    EXPECT_EQ(fingerprint.size(), 8u);
    EXPECT_EQ(fingerprint.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(fingerprint, JsonLinesAnalytics::fingerprint(appKey));
    // The two keys differ in their last character alone, so a fingerprint that ignored the tail of
    // the key would fail here.
    EXPECT_NE(fingerprint, JsonLinesAnalytics::fingerprint("MORVEKANALYTICS2KEY8"));
}

TEST(JsonLinesAnalytics, EscapesTextSoEveryLineStaysValidJson) {
    // An array keeps its full size, so `sizeof value - 1` drops just the closing terminator and
    // the nul inside the text reaches the record.
    const char value[] = "bad \xFF byte, nul \0, \xF0\x9F\x98\x80";
    const JsonLinesAnalytics::Record record{
        Kind::Event, "quote\" back\\slash", {{"line\nbreak\ttab\x01", std::string(value, sizeof value - 1)}}, 3};
    EXPECT_EQ(JsonLinesAnalytics::toJsonLine(record),
              "{\"kind\":\"event\",\"session\":3,\"event\":\"quote\\\" back\\\\slash\","
              "\"params\":{\"line\\nbreak\\ttab\\u0001\":\"bad \xEF\xBF\xBD byte, nul \\u0000, \xF0\x9F\x98\x80\"}}");
}

TEST(JsonLinesAnalytics, DebugLoggingEchoesEventsToTheEngineLog) {
    // With no path the recorder works in memory alone, and the echo starts switched off.
    JsonLinesAnalytics analytics;
    LogCapture capture;
    analytics.logEvent("QUIET", {{"k", "v"}});
    EXPECT_FALSE(capture.contains("QUIET"));
    analytics.setDebugLogEnabled(true);
    EXPECT_TRUE(analytics.isDebugLogEnabled());
    analytics.logEvent("LOUD", {{"k", "v"}});
    EXPECT_TRUE(capture.contains("LOUD {k=v}"));
}

TEST(JsonLinesAnalytics, AnUnwritableFileIsLoggedOnceAndEventsAreStillKept) {
    TempDir temp;
    LogCapture capture;
    JsonLinesAnalytics analytics(temp.path("no/such/folder/analytics.jsonl"));
    analytics.startSession(appKey);
    analytics.logEvent("A", {});
    analytics.logEvent("B", {});
    EXPECT_EQ(analytics.records().size(), 3u);
    // Three records failed to reach the file but one line was logged. The echo is off, so that
    // line is the failure report.
    EXPECT_EQ(capture.lines.size(), 1u);
}

} // namespace
