/*
 * Creates the process's single host and takes it from library load through start to launch. load
 * installs the log sink and the Java bridge, setPaths stores the paths, and start opens the
 * services, hands them to the director and raises the started flag. Until markLaunched runs,
 * afterLaunch queues its work; from then on it runs the work on the calling thread. Paths, launch
 * state, running callbacks and log lines each have their own mutex.
 */
#include "hosts/jvm/JvmHost.h"

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/services/FileUtils.h"
#include "engine/services/JsonLinesAnalytics.h"
#include "engine/services/RecordingAudioEngine.h"
#include "engine/services/SqliteKeyValueStore.h"
#include "engine/services/SystemClock.h"
#include "hosts/jvm/JniJavaBridge.h"

#include <cstdio>

#ifdef __ANDROID__
#include <android/log.h>
#endif

namespace {
// The process's host. Written once by JvmHost::load on the loading thread, before any native
// method can run, and read from every thread afterwards.
std::atomic<JvmHost*> processHost{nullptr};
} // namespace

JvmHost& JvmHost::load(JavaVM* vm) {
    if (JvmHost* existing = processHost.load(std::memory_order_acquire)) {
        return *existing;
    }
    auto* host = new JvmHost(vm);
    // The release store pairs with the acquire load in get(), so a thread that sees the pointer
    // also sees the finished host.
    processHost.store(host, std::memory_order_release);
    return *host;
}

JvmHost* JvmHost::get() { return processHost.load(std::memory_order_acquire); }

JvmHost::JvmHost(JavaVM* javaVm) : vm(javaVm) {
    // Installed before the bridge is made, so the lines the bridge logs while starting are kept
    // too. Capturing this relies on the host never being destroyed.
    engine::setLogSink([this](const std::string& line) {
#ifdef __ANDROID__
        __android_log_write(ANDROID_LOG_INFO, "morvek", line.c_str());
#else
        std::fprintf(stderr, "morvek: %s\n", line.c_str());
#endif
        keepLogLine(line);
    });
    javaBridge = std::make_unique<JniJavaBridge>(vm, kActivityClass);
}

bool JvmHost::setPaths(const std::string& assetFolder, const std::string& profileFile) {
    std::lock_guard<std::mutex> lock(pathsMutex);
    if (assetFolder.find('\0') != std::string::npos || profileFile.find('\0') != std::string::npos) {
        // A Java string holding U+0000 would name a shorter path than the app meant.
        engine::log("JvmHost: a path holding U+0000 was refused; the asset folder and profile stay \"%s\" and \"%s\"",
                    assetDir.c_str(), profileFilePath.c_str());
        return false;
    }
    // Checked under pathsMutex, which start() holds until the flag is set: a call either stores
    // its paths before start() reads them or is refused.
    if (isStarted()) {
        engine::log("JvmHost: the game has started; the asset folder and profile stay \"%s\" and \"%s\"",
                    assetDir.c_str(), profileFilePath.c_str());
        return false;
    }
    assetDir = assetFolder;
    profileFilePath = profileFile;
    return true;
}

bool JvmHost::start() {
    if (isStarted()) {
        return false;
    }
    // Held until started is set, so setPaths never changes the paths under an opening profile.
    std::lock_guard<std::mutex> lock(pathsMutex);
    std::string assets = assetDir;
    std::string profileFile = profileFilePath;
    if (assets.empty()) {
        engine::log("JvmHost: no asset folder was given; assets are looked up in the working directory");
        assets = ".";
    }
    if (profileFile.empty()) {
        engine::log("JvmHost: no profile path was given; the profile lives in memory and is lost on exit");
        profileFile = ":memory:";
    }
    files = std::make_unique<engine::FileUtils>();
    files->addResourceRoot(assets);
    store = engine::SqliteKeyValueStore::open(profileFile);
    // ":memory:" is SQLite's name for an in-memory database. It is left out here because that case
    // was logged above; this line is for a real path that could not be used.
    if (!store->isPersistent() && profileFile != ":memory:") {
        engine::log("JvmHost: the profile %s cannot be written (%s); it lives in memory", profileFile.c_str(),
                    store->lastError().c_str());
    }
    // Takes a plain pointer to files, so files has to exist first and live as long as the audio
    // engine.
    audioEngine = std::make_unique<engine::RecordingAudioEngine>(files.get());
    analyticsLog = std::make_unique<engine::JsonLinesAnalytics>();
    clock = std::make_unique<engine::SystemClock>();

    directorPtr = std::make_unique<engine::Director>();
    engine::Director::setCurrent(directorPtr.get());
    engine::Services services;
    services.fileUtils = files.get();
    services.userDefault = store.get();
    services.audio = audioEngine.get();
    services.analytics = analyticsLog.get();
    services.javaBridge = javaBridge.get();
    services.clock = clock.get();
    directorPtr->setServices(services);
    // Raised only after the services are in place: profile() reads store once it sees this flag,
    // and release ordering makes the finished store visible to that thread.
    started.store(true, std::memory_order_release);
    return true;
}

void JvmHost::markLaunched() {
    std::vector<std::function<void()>> work;
    {
        std::lock_guard<std::mutex> lock(launchMutex);
        if (launched) {
            return;
        }
        launched = true;
        // The queue is emptied under the lock but run after it is released, so other threads can
        // still check launched while callbacks run.
        work.swap(heldBack);
    }
    if (!work.empty()) {
        engine::log("JvmHost: running %zu callback(s) that arrived before the launch", work.size());
    }
    std::lock_guard<std::mutex> serial(callbackMutex);
    for (auto& item : work) {
        item();
    }
}

void JvmHost::afterLaunch(std::function<void()> work) {
    {
        std::lock_guard<std::mutex> lock(launchMutex);
        // Tested under the same mutex that markLaunched holds while it sets the flag and takes the
        // queue, so work is either in that queue or run below and cannot fall between.
        if (!launched) {
            heldBack.push_back(std::move(work));
            return;
        }
    }
    // The mutex is not recursive, so work must not call afterLaunch itself: it would wait for the
    // lock its own thread holds.
    std::lock_guard<std::mutex> serial(callbackMutex);
    work();
}

std::string JvmHost::profilePath() const {
    std::lock_guard<std::mutex> lock(pathsMutex);
    return profileFilePath;
}

std::vector<std::string> JvmHost::recentLog() const {
    std::lock_guard<std::mutex> lock(logMutex);
    return std::vector<std::string>(logLines.begin(), logLines.end());
}

bool JvmHost::logContains(const std::string& text) const {
    std::lock_guard<std::mutex> lock(logMutex);
    for (const std::string& line : logLines) {
        if (line.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// The log sink ends here, so code holding logMutex must not log. Each line past the limit pushes
// out the oldest: the 4001st removes the first.
void JvmHost::keepLogLine(const std::string& line) {
    std::lock_guard<std::mutex> lock(logMutex);
    logLines.push_back(line);
    if (logLines.size() > kLogLinesKept) {
        logLines.pop_front();
    }
}
