/*
 * Decodes pictures on worker threads, handing requests through three lists under one mutex.
 * request() appends to `waiting`; a worker in serve() moves the front entry to `decoding`, runs
 * its function with the mutex released, then files the result in `finished`. The caller collects
 * from there with takeFinished(), or with take() when it needs one id now.
 */
#include "hosts/desktop/PictureLoader.h"

#include <algorithm>

// A count of zero or less still starts one thread, or requests would sit in `waiting` unserved.
PictureLoader::PictureLoader(int threadCount) {
    for (int i = 0; i < std::max(1, threadCount); ++i) {
        threads.emplace_back([this] { serve(); });
    }
}

PictureLoader::~PictureLoader() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
        // Requests not yet started are dropped without a result.
        waiting.clear();
    }
    wanted.notify_all();
    for (std::thread& thread : threads) {
        thread.join();
    }
}

void PictureLoader::request(engine::TextureId id, const std::string& path, Decode decode) {
    {
        std::lock_guard<std::mutex> lock(mutex);
        waiting.push_back(Request{id, path, std::move(decode)});
    }
    wanted.notify_one();
}

bool PictureLoader::isLoading(engine::TextureId id) const {
    std::lock_guard<std::mutex> lock(mutex);
    auto same = [id](const Request& r) { return r.id == id; };
    return std::any_of(waiting.begin(), waiting.end(), same) ||
           std::any_of(decoding.begin(), decoding.end(), same);
}

std::vector<PictureLoader::Result> PictureLoader::takeFinished() {
    std::lock_guard<std::mutex> lock(mutex);
    std::vector<Result> out;
    out.swap(finished);
    return out;
}

bool PictureLoader::take(engine::TextureId id, Result& out) {
    std::unique_lock<std::mutex> lock(mutex);
    auto same = [id](const auto& r) { return r.id == id; };
    // The newest request for the id counts; older ones for it are superseded.
    auto queued = std::find_if(waiting.rbegin(), waiting.rend(), same);
    if (queued != waiting.rend()) {
        Request request = *queued;
        // Removed before unlocking, so no worker can start the same work while it runs here.
        waiting.erase(std::remove_if(waiting.begin(), waiting.end(), same), waiting.end());
        lock.unlock();
        out = Result{request.id, request.path, request.decode()};
        return true;
    }
    done.wait(lock, [&] { return std::none_of(decoding.begin(), decoding.end(), same); });
    auto ready = std::find_if(finished.rbegin(), finished.rend(), same);
    if (ready == finished.rend()) {
        return false;
    }
    out = std::move(*ready);
    // A reverse iterator's base() is one element further on, so the next one's base() is `ready`
    // itself.
    finished.erase(std::next(ready).base());
    return true;
}

void PictureLoader::serve() {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        wanted.wait(lock, [this] { return stopping || !waiting.empty(); });
        if (stopping) {
            return;
        }
        Request request = std::move(waiting.front());
        waiting.pop_front();
        // Marks the id as under way for isLoading() and take() while the mutex is released.
        decoding.push_back(Request{request.id, request.path, nullptr});
        lock.unlock();
        Picture picture = request.decode();
        lock.lock();
        decoding.erase(std::find_if(decoding.begin(), decoding.end(), [&](const Request& r) {
            return r.id == request.id && r.path == request.path;
        }));
        // Filed under the same lock as the erase, so take() cannot wake to find the request in
        // neither list.
        finished.push_back(Result{request.id, request.path, std::move(picture)});
        done.notify_all();
    }
}
