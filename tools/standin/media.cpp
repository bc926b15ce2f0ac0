/*
 * Draws posters and makes clips, an HLS stream and subtitle text on demand, keeping the media
 * files under one data folder so that later requests find them there. The methods that return a
 * path take a mutex, hand back an existing file at once and otherwise make it, with QPainter for
 * images and an ffmpeg child process for video. New output is written under a per-process
 * temporary name and renamed when finished, so the final name stands for a complete file. An empty
 * optional means that the request was refused or the file could not be made; subtitles are built
 * in memory and touch no file.
 */
#include "media.h"

#include <QColor>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QString>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace standin {

namespace fs = std::filesystem;

namespace {

// Whether every segment the folder's playlist names is there.
bool wholeStream(const fs::path &folder) {
    std::ifstream playlist(folder / "index.m3u8");
    std::string line;
    bool any = false;
    while (std::getline(playlist, line)) {
        // In a playlist, lines starting with # are tags; the rest name segments, looked up
        // relative to the folder.
        if (line.empty() || line[0] == '#') continue;
        if (!fs::exists(folder / line)) return false;
        any = true;
    }
    // A missing or unreadable playlist, or one that names no segment, counts as incomplete too.
    return any;
}

// Test processes share one data folder and may make the same file at once: each writes its own
// part file and renames it into place, so none reads another's half-written file.
std::string partName(const std::string &target, const char *extension) {
    // For 320.mp4 and process 4711 this gives 320.mp4.part4711.mp4. The part file sits beside its
    // target, so the rename stays within one file system, and the repeated extension lets ffmpeg
    // pick the container from the name. Threads of one process would share the name, so the
    // callers hold a mutex while they write.
    return target + ".part" + std::to_string(::getpid()) + extension;
}

constexpr int kClipSeconds = 8;
constexpr int kLongClipSeconds = 75;

struct Size {
    int quality;
    int width;
    int height;
};
// The order matters: longVideo takes the first two entries by index. The dimensions are even, as
// yuv420p encoding needs.
constexpr Size kSizes[] = {{320, 568, 320}, {480, 854, 480}, {720, 1280, 720}, {1080, 1920, 1080}};

// Runs a program with its arguments (no shell) and waits for it; its output goes nowhere.
bool run(const std::vector<std::string> &args) {
    std::vector<char *> argv;
    // The pointers refer to the strings in args, which must stay unchanged until the spawn call
    // returns.
    for (const auto &a : args) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns its error number instead of setting errno. On an error there is no
    // child to wait for.
    if (rc != 0) return false;
    int status = 0;
    // A signal can interrupt the wait; trying again keeps the child from being left unreaped.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return false;
    }
    // A child ended by a signal counts as failed, like one with a nonzero exit code.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The list stops before the output: callers append the container options and then the path,
// because ffmpeg applies options to the output file that follows them. At 24 frames a second, -g
// 48 allows at most 2 seconds between keyframes, which fits the 2-second HLS segments, since a
// segment has to begin at a keyframe.
std::vector<std::string> sourceArgs(int width, int height, int seconds = kClipSeconds) {
    const std::string secs = std::to_string(seconds);
    return {"ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin", "-y", "-f", "lavfi",
            "-i", "testsrc2=size=" + std::to_string(width) + "x" + std::to_string(height) +
                      ":rate=24:duration=" + secs,
            "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=" + secs,
            "-c:v", "libx264", "-preset", "veryfast", "-crf", "32", "-pix_fmt", "yuv420p",
            "-g", "48", "-threads", "2", "-c:a", "aac", "-b:a", "64k", "-shortest"};
}

QColor seedColor(int seed, int shift, int value) {
    // Neighbouring seeds land 47 degrees apart on the colour wheel: seed 8 with shift 60 gives
    // (376 + 60) % 360 = 76.
    return QColor::fromHsv((seed * 47 + shift) % 360, 170, value);
}

bool drawPng(int width, int height, int seed, const std::string &caption, const fs::path &target) {
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, width, height);
    gradient.setColorAt(0, seedColor(seed, 0, 200));
    gradient.setColorAt(1, seedColor(seed, 60, 70));
    painter.fillRect(image.rect(), gradient);
    // Text needs the GUI side of Qt (fonts); without it the poster is the gradient alone.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        QFont font;
        const int side = std::min(width, height);
        // Captions of one or two bytes are drawn large, like initials. On a 300x450 image they get
        // 150 pixels and longer captions 33; tiny images still get at least 10.
        font.setPixelSize(std::max(10, caption.size() <= 2 ? side / 2 : side / 9));
        font.setBold(true);
        painter.setFont(font);
        const QRect box = image.rect().adjusted(width / 12, height / 12, -width / 12, -height / 12);
        const QString text = QString::fromStdString(caption);
        const int flags = Qt::AlignCenter | Qt::TextWordWrap;
        // The translucent dark copy goes first, 2 pixels down and right, so that the white text on
        // top stands out from the gradient.
        painter.setPen(QColor(0, 0, 0, 140));
        painter.drawText(box.translated(2, 2), flags, text);
        painter.setPen(Qt::white);
        painter.drawText(box, flags, text);
    }
    painter.end();
    const fs::path temp = partName(target.string(), "");
    // The format is named explicitly because the part name does not end in .png.
    if (!image.save(QString::fromStdString(temp.string()), "PNG")) return false;
    std::error_code ec;
    fs::rename(temp, target, ec);
    return !ec;
}

}  // namespace

Media::Media(std::string dataDir) : dir_(std::move(dataDir)) {}

bool Media::knownQuality(int quality) {
    for (const auto &s : kSizes)
        if (s.quality == quality) return true;
    return false;
}

std::optional<std::string> Media::image(int width, int height, int seed,
                                        const std::string &caption) {
    if (width < 8 || height < 8 || width > 2048 || height > 2048 || caption.size() > 200)
        return std::nullopt;
    // The key holds everything that varies between images, e.g. 300x450/7/Title, and its hash
    // makes a file name whatever characters the caption has. The drawing code is not part of the
    // key, so posters already on disk stay as they are when drawPng changes.
    const QByteArray key = QByteArray::number(width) + "x" + QByteArray::number(height) + "/" +
                           QByteArray::number(seed) + "/" + QByteArray::fromStdString(caption);
    const std::string name =
        QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().toStdString() + ".png";
    const fs::path folder = fs::path(dir_) / "images";
    const fs::path target = folder / name;
    // Held across both the check and the drawing, so two threads asking for the same poster don't
    // draw it twice.
    std::lock_guard lock(imageMutex_);
    if (fs::exists(target)) return target.string();
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (!drawPng(width, height, seed, caption, target)) {
        std::fprintf(stderr, "standin: could not draw %s\n", target.c_str());
        return std::nullopt;
    }
    return target.string();
}

bool Media::generateVideo(int quality, const std::string &target) {
    for (const auto &s : kSizes) {
        if (s.quality != quality) continue;
        const std::string temp = partName(target, ".mp4");
        auto args = sourceArgs(s.width, s.height);
        // faststart moves the MP4 index to the front, so a player can start before it has fetched
        // the whole file.
        args.insert(args.end(), {"-movflags", "+faststart", temp});
        if (!run(args)) {
            std::fprintf(stderr, "standin: ffmpeg could not make the %dp clip\n", quality);
            std::error_code ec;
            fs::remove(temp, ec);
            return false;
        }
        std::error_code ec;
        fs::rename(temp, target, ec);
        return !ec;
    }
    return false;
}

std::optional<std::string> Media::video(int quality) {
    if (!knownQuality(quality)) return std::nullopt;
    const fs::path folder = fs::path(dir_) / "video";
    const fs::path target = folder / (std::to_string(quality) + ".mp4");
    // The other video methods share this mutex, so one Media object runs one ffmpeg at a time and
    // a request may wait for another clip's encoding.
    std::lock_guard lock(videoMutex_);
    if (fs::exists(target)) return target.string();
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (!generateVideo(quality, target.string())) return std::nullopt;
    return target.string();
}

std::optional<std::string> Media::webm() {
    const fs::path folder = fs::path(dir_) / "webm";
    const fs::path target = folder / "clip.webm";
    std::lock_guard lock(videoMutex_);
    if (fs::exists(target)) return target.string();
    std::error_code ec;
    fs::create_directories(folder, ec);
    const std::string temp = partName(target.string(), ".webm");
    const std::string secs = std::to_string(kClipSeconds);
    // Spelled out in full because sourceArgs fixes H.264 and AAC, while WebM needs codecs such as
    // VP8 and Vorbis.
    const std::vector<std::string> args{
        "ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin", "-y", "-f", "lavfi",
        "-i", "testsrc2=size=640x360:rate=24:duration=" + secs, "-f", "lavfi",
        "-i", "sine=frequency=440:sample_rate=44100:duration=" + secs, "-c:v", "libvpx",
        "-deadline", "realtime", "-cpu-used", "8", "-b:v", "400k", "-threads", "2", "-c:a", "libvorbis",
        "-shortest", temp};
    if (!run(args)) {
        std::fprintf(stderr, "standin: ffmpeg could not make the WebM clip\n");
        fs::remove(temp, ec);
        return std::nullopt;
    }
    fs::rename(temp, target, ec);
    if (ec) return std::nullopt;
    return target.string();
}

std::optional<std::string> Media::longVideo(int quality) {
    // Long clips, 75 seconds instead of 8, exist in these two qualities only, although
    // knownQuality accepts more.
    if (quality != 320 && quality != 480) return std::nullopt;
    const fs::path folder = fs::path(dir_) / "long";
    const fs::path target = folder / (std::to_string(quality) + ".mp4");
    std::lock_guard lock(videoMutex_);
    if (fs::exists(target)) return target.string();
    std::error_code ec;
    fs::create_directories(folder, ec);
    const Size size = quality == 320 ? kSizes[0] : kSizes[1];
    const std::string temp = partName(target.string(), ".mp4");
    auto args = sourceArgs(size.width, size.height, kLongClipSeconds);
    args.insert(args.end(), {"-movflags", "+faststart", temp});
    if (!run(args)) {
        std::fprintf(stderr, "standin: ffmpeg could not make the long %dp clip\n", quality);
        fs::remove(temp, ec);
        return std::nullopt;
    }
    fs::rename(temp, target, ec);
    if (ec) return std::nullopt;
    return target.string();
}

bool Media::generateHls(const std::string &folder) {
    const fs::path temp = partName(folder, "");
    std::error_code ec;
    // Clears what an earlier process with the same id may have left, so that no old segments get
    // into the new stream.
    fs::remove_all(temp, ec);
    fs::create_directories(temp, ec);
    auto args = sourceArgs(854, 480);
    args.insert(args.end(), {"-f", "hls", "-hls_time", "2", "-hls_playlist_type", "vod",
                             "-hls_segment_filename", (temp / "seg_%03d.ts").string(),
                             (temp / "index.m3u8").string()});
    if (!run(args)) {
        std::fprintf(stderr, "standin: ffmpeg could not make the HLS stream\n");
        fs::remove_all(temp, ec);
        return false;
    }
    // The whole folder moves at once, so playlist and segments appear together. The rename fails
    // if a non-empty folder already has that name.
    fs::rename(temp, folder, ec);
    if (!ec) return true;
    // Another process put its stream in place first.
    const bool there = fs::exists(fs::path(folder) / "index.m3u8");
    fs::remove_all(temp, ec);
    return there;
}

std::optional<std::string> Media::hls(const std::string &name) {
    // Only the playlist and its numbered segments: nothing else of the folder is served.
    const bool playlist = name == "index.m3u8";
    // Matches names such as seg_007.ts, the pattern generateHls writes. The length is tested
    // first, which keeps the later index accesses in range.
    const bool segment = name.size() == 10 && name.rfind("seg_", 0) == 0 &&
                         name.compare(7, 3, ".ts") == 0 && std::isdigit(name[4]) &&
                         std::isdigit(name[5]) && std::isdigit(name[6]);
    if (!playlist && !segment) return std::nullopt;
    const fs::path folder = fs::path(dir_) / "hls";
    std::lock_guard lock(videoMutex_);
    // Checked once per Media object, at the first accepted name; after that the playlist's
    // presence is enough.
    if (!hlsChecked_ && fs::exists(folder / "index.m3u8") && !wholeStream(folder)) {
        // A stream left incomplete by an interrupted or overlapping run is made again.
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    hlsChecked_ = true;
    if (!fs::exists(folder / "index.m3u8")) {
        std::error_code ec;
        // Creates only the parent; the stream's own folder arrives through the rename in
        // generateHls.
        fs::create_directories(dir_, ec);
        if (!generateHls(folder.string())) return std::nullopt;
    }
    const fs::path file = folder / name;
    // A well-formed name can still lie past the end of the stream, such as seg_999.ts.
    if (!fs::exists(file)) return std::nullopt;
    return file.string();
}

bool Media::prepareVideos() {
    bool ok = true;
    // The call stands before && ok, so one failure doesn't keep the remaining files from being
    // made.
    for (const auto &s : kSizes) ok = video(s.quality).has_value() && ok;
    // Asking for the playlist makes its segments as well.
    ok = hls("index.m3u8").has_value() && ok;
    ok = longVideo(320).has_value() && ok;
    ok = longVideo(480).has_value() && ok;
    ok = webm().has_value() && ok;
    return ok;
}

std::string Media::subtitle(const std::string &lang) {
    const char *lines[][2] = {
        {"Welcome to Velmora.", "Bienvenido a Velmora."},
        {"This is a demo subtitle track.", "Esta es una pista de subtitulos de prueba."},
        {"Enjoy the show!", "Disfruta del programa!"},
        {"Subtitles follow the picture.", "Los subtitulos siguen la imagen."},
    };
    // Any language other than es gets the English lines.
    const int column = lang == "es" ? 1 : 0;
    std::string out;
    for (int i = 0; i < 60; ++i) {
        // Times are in milliseconds: a cue every 3 seconds, shown for 2.5. For i = 20 the start is
        // 60500 and the end 63000, written as 00:01:00,500 --> 00:01:03,000. The 60 cues reach 3
        // minutes, past the end of the long clips.
        const int start = 500 + i * 3000;
        const int end = start + 2500;
        char buf[96];
        std::snprintf(buf, sizeof buf, "%d\n%02d:%02d:%02d,%03d --> %02d:%02d:%02d,%03d\n", i + 1,
                      start / 3600000, start / 60000 % 60, start / 1000 % 60, start % 1000,
                      end / 3600000, end / 60000 % 60, end / 1000 % 60, end % 1000);
        out += buf;
        out += lines[i % 4][column];
        // The blank line ends the cue, as SRT requires.
        out += "\n\n";
    }
    return out;
}

}  // namespace standin
