/*
 * Exercises addRemoveDownload on the video details holder against an object box and files on disk.
 * The tests put title records into the box as JSON bytes, call the holder, then look at the record
 * count, the files, the changed signal and the snack bar. The fixture installs a JSON reader for
 * those records before a test and takes it out again afterwards. The box has to be open before the
 * call, and the success message also depends on the page passed in.
 */
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <nlohmann/json.hpp>

#include "common/quickwindow.h"

#include "core/task.h"
#include "provider/holders.h"
#include "provider/titledownloads.h"
#include "provider/videodetailsprovider.h"
#include "support.h"
#include "utils/navigator.h"
#include "utils/localdatabase.h"
#include "utils/objectstore.h"
#include "utils/pageregistry.h"
#include "utils/sessionutils.h"

using namespace holdertest;

namespace {

// Title records stored as small JSON objects: enough for the removal, which only needs the ids
// and the files.
class JsonTitles : public titledownloads::Reader {
public:
    std::optional<titledownloads::Entry> read(const utils::BoxEntry &stored) const override {
        // The tests add their records under type id 0, so an entry of another type is reported as
        // no title instead of being parsed.
        if (stored.typeId != 0) return std::nullopt;
        const auto j = nlohmann::json::parse(stored.bytes.toStdString());
        titledownloads::Entry e;
        // A null field leaves the entry's own default in place. The keys themselves must exist,
        // because operator[] on a const object cannot add them; title() writes all four.
        if (!j["id"].is_null()) e.id = j["id"].get<qint64>();
        if (!j["videoType"].is_null()) e.videoType = j["videoType"].get<qint64>();
        if (!j["subVideoType"].is_null()) e.subVideoType = j["subVideoType"].get<qint64>();
        for (const auto &f : j["files"]) e.files << QString::fromStdString(f.get<std::string>());
        return e;
    }
};

QByteArray title(qint64 id, qint64 videoType, const QStringList &files) {
    nlohmann::json j = {{"id", id}, {"videoType", videoType}, {"subVideoType", 0}, {"files", nlohmann::json::array()}};
    for (const QString &f : files) j["files"].push_back(f.toStdString());
    return QByteArray::fromStdString(j.dump());
}

QString touch(const QString &path) {
    // Opening a file for writing does not create missing folders, so the parents are made first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("x");
    return path;
}

class DownloadRemoval : public HolderTest {
protected:
    void SetUp() override {
        HolderTest::SetUp();
        titledownloads::install(std::make_shared<JsonTitles>());
        // Closing the stores and reopening the box gives a known starting state; clear() then
        // drops records left by an earlier test, so counts start from zero.
        utils::ObjectStore::instance().closeAll();
        boxName = Utils::hiveBoxNames().value(0);
        utils::ObjectStore::instance().openBox(boxName);
        box().clear();
        root = titledownloads::downloadRoot();
        QDir(root).removeRecursively();
    }
    void TearDown() override {
        Navigator::instance().reset();
        titledownloads::install(nullptr);
        HolderTest::TearDown();
    }
    utils::Box box() const { return utils::ObjectStore::instance().box(boxName); }

    // A page on the root navigator, shown until the test ends.
    QObject *shownPage() {
        PageRegistry::instance().registerPage(
            QStringLiteral("A"), QUrl::fromLocalFile(QStringLiteral(VELMORA_FIXTURES_DIR "/ui/PageA.qml")));
        if (!window.showUrl(QUrl(QStringLiteral("qrc:/qt/qml/Velmora/Main.qml")))) return nullptr;
        Navigator::instance().reset();
        // The push is started but not awaited, and the page is read on the next line, so this
        // relies on the page becoming current before the push first suspends.
        core::spawn(Navigator::instance().push(QStringLiteral("A")), "test page");
        return Navigator::instance().currentPage();
    }

    QString boxName;
    QString root;
    testsupport::QuickWindow window;
};

}  // namespace

TEST_F(DownloadRemoval, TheMatchingRecordGoesWithItsFilesInsideTheDownloadFolder) {
    QTemporaryDir elsewhere;
    const QString video = touch(root + QStringLiteral("/7/video.mp4"));
    const QString poster = touch(root + QStringLiteral("/7/port.png"));
    const QString outside = touch(elsewhere.filePath(QStringLiteral("notes.txt")));
    const QString neighbour = touch(root + QStringLiteral("/../neighbour.txt"));
    // Begins with the root as text yet leaves it: "/7/.." leads back to the root and the second
    // ".." goes above it, to the neighbour.txt created above.
    const QString climbing = root + QStringLiteral("/7/../../neighbour.txt");
    const QString link = root + QStringLiteral("/7/link.mp4");
    ASSERT_TRUE(QFile::link(outside, link));
    box().add(0, title(8, 1, {}));
    // Of these six paths only video and poster may be deleted. The rest are a file elsewhere, a
    // path that climbs out, a link inside the root to the outside file, and an empty string.
    box().add(0, title(7, 1, {video, poster, outside, climbing, link, QString()}));
    box().add(0, title(7, 1, {}));  // only the first match goes

    QObject *page = shownPage();
    ASSERT_TRUE(page);
    VideoDetailsProvider *holder = Holders::videoDetails();
    QSignalSpy spy(holder, &Holder::changed);
    holder->addRemoveDownload(page, 7, 1, 0);
    // Three records were added and one goes: id 8 does not match and the second id 7 stays.
    EXPECT_EQ(box().count(), 2);
    EXPECT_FALSE(QFile::exists(video));
    EXPECT_FALSE(QFile::exists(poster));
    // Covers two of the listed paths, the direct one and the link that points to the same file.
    EXPECT_TRUE(QFile::exists(outside));
    EXPECT_TRUE(QFile::exists(neighbour));
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(snackBar().value(QStringLiteral("kind")), QStringLiteral("success"));
    EXPECT_EQ(snackBar().value(QStringLiteral("message")), QStringLiteral("download_remove_success"));
}

TEST_F(DownloadRemoval, NoMatchRemovesNothingAndShowsNoMessage) {
    box().add(0, title(8, 1, {}));
    QObject *page = shownPage();
    VideoDetailsProvider *holder = Holders::videoDetails();
    QSignalSpy spy(holder, &Holder::changed);
    holder->addRemoveDownload(page, 7, 1, 0);
    EXPECT_EQ(box().count(), 1);
    EXPECT_TRUE(snackBar().isEmpty());
    // Listeners are notified once even though nothing was removed.
    EXPECT_EQ(spy.count(), 1);
}

TEST_F(DownloadRemoval, TheMessageNeedsThePageStillShown) {
    box().add(0, title(7, 1, {}));
    // With no page the record is still removed; only the message is left out.
    Holders::videoDetails()->addRemoveDownload(nullptr, 7, 1, 0);
    EXPECT_EQ(box().count(), 0);
    EXPECT_TRUE(snackBar().isEmpty());
}

TEST_F(DownloadRemoval, ABoxThatIsNotOpenFailsWithTheStoresError) {
    // Undoes the opening done in SetUp. The error is thrown by the call itself, so there is no
    // task to run before it shows.
    utils::ObjectStore::instance().closeAll();
    EXPECT_THROW(Holders::videoDetails()->addRemoveDownload(nullptr, 7, 1, 0), utils::StoreError);
    EXPECT_TRUE(snackBar().isEmpty());
}
