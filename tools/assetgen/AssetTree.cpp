/*
 * Builds the whole asset tree in memory from the manifest and the font table, then brings the
 * output folder into line with it. Fonts, data files and a copy of the manifest are gathered
 * first; pictures, skeletons and sounds are then rendered by a pool of threads and appended in
 * manifest order. Writing to the output folder starts only once all of that has succeeded. Files
 * whose bytes are unchanged are left alone, files named by the previous run's list but no longer
 * made are removed, and the new list is written last.
 */
#include "tools/assetgen/AssetTree.h"

#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/FontAliases.h"
#include "tools/assetgen/Mp3Writer.h"
#include "tools/assetgen/PictureStyles.h"
#include "tools/assetgen/RigLibrary.h"
#include "tools/assetgen/SkeletonPreview.h"
#include "tools/assetgen/SkeletonRig.h"
#include "tools/assetgen/SoundSynth.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace assetgen {

namespace {

constexpr int kJpegQuality = 88;
constexpr int kEffectKbps = 96;
constexpr int kMusicKbps = 128;
// Lists what the last run wrote, so that a later run can remove what it no longer makes.
const char* const kListName = ".generated-files";

std::vector<uint8_t> bytesOf(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// Returns false, with out untouched, when the file cannot be opened; an empty file gives true and
// no bytes.
bool readFile(const std::string& path, std::vector<uint8_t>& out) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return false;
    }
    out.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return true;
}

// The size test comes first because the subtraction would wrap around for a text shorter than the
// tail.
bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Writes the file unless it already holds exactly these bytes; a new file appears whole (written
// beside and renamed), so a reader never sees half of it.
bool writeIfChanged(const fs::path& path, const std::vector<uint8_t>& bytes, std::string& error) {
    std::vector<uint8_t> old;
    // A missing file makes readFile return false, so a file of zero bytes is still created the
    // first time.
    if (readFile(path.string(), old) && old == bytes) {
        return true;
    }
    // A failure here is not reported on its own: without the folder the temporary file cannot be
    // opened, and the check below reports that. The rename then overwrites the code.
    std::error_code code;
    fs::create_directories(path.parent_path(), code);
    fs::path temp = path;
    temp += ".tmp";
    {
        // The block closes the stream, and so flushes it, before the rename puts the file under
        // its final name.
        std::ofstream file(temp, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!file) {
            error = "cannot write " + temp.string();
            return false;
        }
    }
    fs::rename(temp, path, code);
    if (code) {
        error = "cannot replace " + path.string() + ": " + code.message();
        return false;
    }
    return true;
}

bool collectFonts(const Manifest& manifest, const FontAliases& aliases, std::vector<AssetTree::OutFile>& out,
                  std::string& error) {
    std::ostringstream table;
    table << "# The fonts the game names, and the file in this folder that stands for each.\n"
             "# Written by the asset generator from assets/fonts/font-aliases.txt.\n";
    const std::vector<std::string> folders = FontAliases::systemFontFolders();
    for (const FontEntry& font : manifest.fonts) {
        std::string source = aliases.resolve(font.gameName, folders);
        if (source.empty()) {
            std::string tried;
            // A null list means the font table has no line for this name; otherwise the message
            // names the candidates that were tried.
            if (const auto* list = aliases.candidates(font.gameName)) {
                for (const std::string& c : *list) {
                    tried += (tried.empty() ? "" : ", ") + c;
                }
            }
            error = "no font found for \"" + font.gameName + "\"" +
                    (tried.empty() ? " (the font table has no line for it)" : " (tried " + tried + ")") +
                    "; install fonts-dejavu-core and fonts-liberation (scripts/setup) or add a font that exists";
            return false;
        }
        AssetTree::OutFile file{"fonts/" + font.file, {}};
        if (!readFile(source, file.bytes) || file.bytes.size() < 12) {
            error = "cannot read the font " + source;
            return false;
        }
        out.push_back(std::move(file));
        table << font.gameName << " = " << font.file << "   # from " << fs::path(source).filename().string() << "\n";
    }
    out.push_back({"fonts/font-aliases.txt", bytesOf(table.str())});
    return true;
}

} // namespace

// Runs on worker threads, so it must write only to its own out and error. The path is the
// manifest's name as it stands, with no folder put before it as for sounds and skeletons.
bool AssetTree::renderPicture(const PictureEntry& entry, OutFile& out, std::string& error) {
    const PictureStyles::Draw* draw = PictureStyles::all().find(entry.style);
    if (!draw) {
        error = "manifest line " + std::to_string(entry.line) + ": unknown picture style '" + entry.style + "'";
        return false;
    }
    Canvas canvas(entry.width, entry.height);
    Painter painter(canvas.context());
    (*draw)(painter, entry.width, entry.height, entry.params);
    // Works on the finished pixels, so it has to follow the drawing and precede the encoding.
    if (entry.params.has("grey")) {
        canvas.greyOut();
    }
    out.path = entry.file;
    out.bytes = endsWith(entry.file, ".jpg") ? canvas.jpeg(kJpegQuality) : canvas.png();
    if (out.bytes.empty()) {
        error = "could not encode " + entry.file;
        return false;
    }
    return true;
}

// Builds the rig, checks it against what the manifest promises, and only then appends the three
// files: JSON, atlas and page. A later problem replaces an earlier one, so the message names the
// last one found.
bool AssetTree::renderSkeleton(const SkeletonEntry& entry, std::vector<OutFile>& out, std::string& error) {
    SkeletonRig rig(RigLibrary::pixelsPerUnit(entry.rig));
    if (!RigLibrary::build(entry, rig, error)) {
        error = "manifest line " + std::to_string(entry.line) + " (" + entry.json + "): " + error;
        return false;
    }
    std::string problem = rig.validate();
    for (const AnimationEntry& anim : entry.animations) {
        bool found = false;
        for (const auto& built : rig.animationList()) {
            if (built.first == anim.name) {
                found = true;
                double length = built.second.duration();
                if (std::abs(length - anim.duration) > 1e-6) {
                    problem = "animation " + anim.name + " lasts " + std::to_string(length) + " s, not " +
                              std::to_string(anim.duration);
                }
            }
        }
        if (!found) {
            problem = "the rig made no animation " + anim.name;
        }
    }
    for (const std::string& bone : entry.bones) {
        if (!rig.hasBone(bone)) {
            problem = "the rig has no bone " + bone;
        }
    }
    if (!problem.empty()) {
        error = entry.json + ": " + problem;
        return false;
    }
    std::unique_ptr<Canvas> page;
    std::string pageName = entry.baseName() + ".png";
    // Fills in page as well as returning the text, so it must run before page->png().
    std::string atlasText = rig.atlas(pageName, page);
    out.push_back({"skeleton/" + entry.json, bytesOf(rig.json(entry.width, entry.height))});
    out.push_back({"skeleton/" + entry.atlas, bytesOf(atlasText)});
    out.push_back({"skeleton/" + pageName, page->png()});
    return true;
}

bool AssetTree::renderSound(const SoundEntry& entry, OutFile& out, std::string& error) {
    if (!SoundSynth::knows(entry.style)) {
        error = "manifest line " + std::to_string(entry.line) + ": unknown sound style '" + entry.style + "'";
        return false;
    }
    std::vector<float> samples = SoundSynth::render(entry.style, entry.seconds);
    out.path = "audio/" + entry.file;
    out.bytes = Mp3Writer::encode(samples, SoundSynth::kRate, entry.music ? kMusicKbps : kEffectKbps);
    if (out.bytes.empty()) {
        error = "the MP3 encoder failed on " + entry.file;
        return false;
    }
    return true;
}

bool AssetTree::generate(const Options& options, std::string& error) {
    std::optional<Manifest> manifest = Manifest::load(options.manifestPath, error);
    if (!manifest) {
        return false;
    }
    std::optional<FontAliases> aliases = FontAliases::load(options.fontTablePath, error);
    if (!aliases) {
        return false;
    }

    std::vector<OutFile> files;
    if (!collectFonts(*manifest, *aliases, files, error)) {
        return false;
    }
    for (const std::string& name : manifest->dataFiles) {
        OutFile file{name, {}};
        if (!readFile((fs::path(options.assetsDir) / name).string(), file.bytes)) {
            error = "cannot read the data file " + (fs::path(options.assetsDir) / name).string();
            return false;
        }
        files.push_back(std::move(file));
    }
    OutFile manifestCopy{"asset-manifest.txt", {}};
    readFile(options.manifestPath, manifestCopy.bytes);
    files.push_back(std::move(manifestCopy));

    // Pictures, skeletons and sounds are independent: render them on all cores, each into its own
    // slot, and keep the manifest's order for writing.
    const size_t pictures = manifest->pictures.size();
    // Job numbers run through pictures, then skeletons, then sounds. With 3 pictures, 2 skeletons
    // and 4 sounds, job 4 is skeleton 1 and job 5 is sound 0.
    const size_t skeletons = manifest->skeletons.size();
    const size_t total = pictures + skeletons + manifest->sounds.size();
    // Sized before the threads start and never resized, so each worker can fill its own slot
    // without a lock.
    std::vector<std::vector<OutFile>> results(total);
    std::atomic<size_t> next{0};
    std::mutex failure;
    std::string firstError;
    auto work = [&] {
        for (size_t i = next++; i < total; i = next++) {
            std::string why;
            bool ok = true;
            if (i < pictures) {
                results[i].resize(1);
                ok = renderPicture(manifest->pictures[i], results[i][0], why);
            } else if (i < pictures + skeletons) {
                ok = renderSkeleton(manifest->skeletons[i - pictures], results[i], why);
            } else {
                results[i].resize(1);
                ok = renderSound(manifest->sounds[i - pictures - skeletons], results[i][0], why);
            }
            if (!ok) {
                std::lock_guard<std::mutex> lock(failure);
                // An empty firstError means success after the join, so a render that fails must
                // set a message. Moving next to total stops new jobs from being handed out, while
                // those already running finish.
                if (firstError.empty()) {
                    firstError = why;
                }
                next = total;
            }
        }
    };
    // Zero jobs means one per core, and hardware_concurrency may itself return 0, hence the floor
    // of 1.
    unsigned jobs = options.jobs ? options.jobs : std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::thread> workers;
    // Starts at 1 because the calling thread works too: 4 jobs make 3 extra threads.
    for (unsigned j = 1; j < jobs; ++j) {
        workers.emplace_back(work);
    }
    work();
    for (std::thread& t : workers) {
        // The workers use these locals by reference, and firstError is read without the lock
        // below, so all must have ended first.
        t.join();
    }
    if (!firstError.empty()) {
        error = firstError;
        return false;
    }
    for (auto& group : results) {
        for (OutFile& f : group) {
            files.push_back(std::move(f));
        }
    }

    if (!options.previewDir.empty()) {
        for (const SkeletonEntry& entry : manifest->skeletons) {
            // The rigs from the render are gone by now, so each is built again. Previews do not
            // enter the list of generated files.
            SkeletonRig rig(RigLibrary::pixelsPerUnit(entry.rig));
            if (RigLibrary::build(entry, rig, error)) {
                std::vector<uint8_t> sheet = SkeletonPreview::sheet(rig, entry.width, entry.height, RigLibrary::rootLift(entry));
                if (!writeIfChanged(fs::path(options.previewDir) / (entry.baseName() + ".png"), sheet, error)) {
                    return false;
                }
            }
        }
    }

    const fs::path root(options.outDir);
    std::set<std::string> written;
    for (const OutFile& f : files) {
        if (!writeIfChanged(root / f.path, f.bytes, error)) {
            return false;
        }
        written.insert(f.path);
        if (options.verbose) {
            std::printf("  %s (%zu bytes)\n", f.path.c_str(), f.bytes.size());
        }
    }
    std::vector<uint8_t> previous;
    if (readFile((root / kListName).string(), previous)) {
        std::istringstream in(std::string(previous.begin(), previous.end()));
        std::string line;
        while (std::getline(in, line)) {
            // Drops what the last run made and this one did not. A blank line would name the root
            // itself, and one with ".." could lead out of it, so both are passed over; a name like
            // a..b.png therefore stays too.
            if (!line.empty() && written.count(line) == 0 && line.find("..") == std::string::npos) {
                std::error_code code;
                fs::remove(root / line, code);
            }
        }
    }
    std::string list;
    for (const std::string& path : written) {
        list += path + "\n";
    }
    // Written last, so if a write above fails, the old list remains and a later run can still find
    // the stale files. The set keeps the paths sorted and without duplicates.
    return writeIfChanged(root / kListName, bytesOf(list), error);
}

} // namespace assetgen
