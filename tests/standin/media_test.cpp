// The generated media kept in the data folder across runs.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

#include "media.h"

namespace {

namespace fs = std::filesystem;

TEST(MediaCache, AStreamAnEarlierRunLeftIncompleteIsMadeAgain) {
    QTemporaryDir dir;
    const fs::path hls = fs::path(dir.path().toStdString()) / "hls";
    fs::create_directories(hls);
    std::ofstream(hls / "index.m3u8") << "#EXTM3U\n#EXTINF:2.0,\nseg_000.ts\n#EXTINF:2.0,\nseg_001.ts\n#EXT-X-ENDLIST\n";
    std::ofstream(hls / "seg_001.ts") << "cut short";

    standin::Media media(dir.path().toStdString());
    const auto first = media.hls("seg_000.ts");
    ASSERT_TRUE(first);
    EXPECT_TRUE(fs::exists(*first));
    EXPECT_GT(fs::file_size(hls / "seg_001.ts"), 100u);
}

}  // namespace
