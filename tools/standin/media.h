#pragma once
// Generated media: posters drawn on gradients, tiny video clips in several qualities and one
// HLS stream, made on first request and cached in the data folder.
#include <mutex>
#include <optional>
#include <string>

namespace standin {

class Media {
public:
    explicit Media(std::string dataDir);

    const std::string &dataDir() const { return dir_; }

    // Path of the PNG for that size, colour seed and caption.
    std::optional<std::string> image(int width, int height, int seed, const std::string &caption);
    // Path of the clip of that quality (320, 480, 720, 1080).
    std::optional<std::string> video(int quality);
    // Path of the longer clip (about 75 seconds, 320 or 480) for resume positions.
    std::optional<std::string> longVideo(int quality);
    // Path of one file of the HLS stream ("index.m3u8", "seg_000.ts", ...).
    std::optional<std::string> hls(const std::string &name);
    // Path of the WebM clip the look-alike hosted players play (VP8 and Vorbis, which every web
    // engine plays).
    std::optional<std::string> webm();
    // A subtitle track in SRT form.
    static std::string subtitle(const std::string &lang);

    // Makes every generated video file now; false when the generator failed for one.
    bool prepareVideos();

    static bool knownQuality(int quality);

private:
    bool generateVideo(int quality, const std::string &target);
    bool generateHls(const std::string &folder);

    std::string dir_;
    std::mutex imageMutex_;
    std::mutex videoMutex_;
    bool hlsChecked_ = false;
};

}  // namespace standin
