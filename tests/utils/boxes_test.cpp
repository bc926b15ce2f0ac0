/*
 * Checks how the download boxes are named after the session, opened, filled and read back, on a
 * database file in a temporary folder. The user id and kid flag in Constant decide the names,
 * Utils::initializeHiveBoxes() opens those boxes in the ObjectStore, and a Box then adds and reads
 * entries by key. The database, the store and the two session values are shared by the whole
 * process, so the fixture resets them before and after each test.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <sys/stat.h>

#include "utils/constant.h"
#include "utils/localdatabase.h"
#include "utils/objectstore.h"
#include "utils/sessionutils.h"

namespace {

struct Note {
    QString text;
};

class Boxes : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        utils::LocalDatabase::reopen(dir.filePath(QStringLiteral("store.db")));
        utils::ObjectStore::instance().closeAll();
        Constant::userID.reset();
        Constant::userIsKid.reset();
    }
    void TearDown() override {
        utils::LocalDatabase::reopen();
        utils::ObjectStore::instance().closeAll();
        Constant::userID.reset();
        Constant::userIsKid.reset();
    }
    QTemporaryDir dir;
};

}  // namespace

// Stands outside the unnamed namespace because a specialisation must be declared in a namespace
// enclosing its template, and above the tests because it has to be seen before they first use Note
// with a box.
template <>
struct utils::BoxAdapter<Note> {
    static constexpr int typeId = 5;
    static QByteArray encode(const Note &n) { return n.text.toUtf8(); }
    static Note decode(const QByteArray &bytes) { return Note{QString::fromUtf8(bytes)}; }
};

TEST_F(Boxes, NamesFollowTheSession) {
    // Holds a quote, a statement end, a comment mark and the LIKE wildcards % and _, all of which
    // must come through in the name unchanged.
    const QString hostile = QStringLiteral("42'); DROP TABLE box_entries; --\"%_");
    struct Case {
        std::optional<QString> user;
        std::optional<bool> kid;
        QString suffix;
    };
    // Without a user the kid flag has no effect. With user 42 an unset flag counts as false and
    // gives DOWNLOADS_42, while true gives DOWNLOADS_42_KID.
    const Case cases[] = {
        {std::nullopt, true, {}},
        {QStringLiteral("42"), std::nullopt, QStringLiteral("_42")},
        {QStringLiteral("42"), false, QStringLiteral("_42")},
        {QStringLiteral("42"), true, QStringLiteral("_42_KID")},
        {hostile, true, QLatin1Char('_') + hostile + QStringLiteral("_KID")},
    };
    for (const Case &c : cases) {
        Constant::userID = c.user;
        Constant::userIsKid = c.kid;
        const QStringList expected =
            c.user ? QStringList{QStringLiteral("DOWNLOADS") + c.suffix,
                                 QStringLiteral("DOWNLOAD_SEASON") + c.suffix,
                                 QStringLiteral("DOWNLOAD_EPISODE") + c.suffix}
                   : QStringList{QStringLiteral("DOWNLOADS"), QStringLiteral("DOWNLOAD_SEASON"),
                                 QStringLiteral("DOWNLOAD_EPISODE")};
        EXPECT_EQ(Utils::hiveBoxNames(), expected) << c.suffix.toStdString();
    }
}

TEST_F(Boxes, InitializeOpensEachSessionsBoxesOnce) {
    utils::ObjectStore &store = utils::ObjectStore::instance();
    Utils::initializeHiveBoxes();
    Utils::initializeHiveBoxes();
    // The second call added nothing: three names, in the order they were opened.
    EXPECT_EQ(store.openBoxes(),
              (QStringList{QStringLiteral("DOWNLOADS"), QStringLiteral("DOWNLOAD_SEASON"), QStringLiteral("DOWNLOAD_EPISODE")}));

    // A kids switch opens the other boxes and keeps the earlier ones open.
    Constant::userID = QStringLiteral("42");
    Constant::userIsKid = true;
    Utils::initializeHiveBoxes();
    // Three boxes without a user and three for user 42 as a kid.
    EXPECT_EQ(store.openBoxes().size(), 6);
    EXPECT_TRUE(store.isBoxOpen(QStringLiteral("DOWNLOAD_EPISODE_42_KID")));
    EXPECT_TRUE(store.isBoxOpen(QStringLiteral("DOWNLOADS")));
}

TEST_F(Boxes, HostileUserIdIsStoredAndFoundUnchanged) {
    Constant::userID = QStringLiteral("42' OR '1'='1");
    Constant::userIsKid = false;
    Utils::initializeHiveBoxes();
    Constant::userID = QStringLiteral("42");
    Utils::initializeHiveBoxes();
    utils::ObjectStore &store = utils::ObjectStore::instance();
    const utils::Box hostile = store.box(QStringLiteral("DOWNLOADS_42' OR '1'='1"));
    const utils::Box plain = store.box(QStringLiteral("DOWNLOADS_42"));

    // Keys begin at 0 and are handed back by add().
    EXPECT_EQ(hostile.add(Note{QStringLiteral("first")}), 0);
    EXPECT_EQ(hostile.add(Note{QStringLiteral("second")}), 1);
    EXPECT_EQ(plain.count(), 0);  // the quote did not widen the match to other boxes
    EXPECT_EQ(hostile.value<Note>(1)->text, QStringLiteral("second"));

    // Keys are the store's own: after a removal they no longer match positions.
    hostile.remove(0);
    // One entry is left, with key 1, so a key taken from the count would collide with it. The new
    // key is 2.
    EXPECT_EQ(hostile.add(Note{QStringLiteral("third")}), 2);
    const auto values = hostile.values<Note>();
    ASSERT_EQ(values.size(), 2);
    // Each pair is key and value, so position 0 now holds key 1.
    EXPECT_EQ(values[0].first, 1);
    EXPECT_EQ(values[1].second.text, QStringLiteral("third"));

    // Found again after the file is reopened.
    utils::LocalDatabase::reopen(dir.filePath(QStringLiteral("store.db")));
    // The Box was taken before the reopen and still reads the entries, so it is not tied to the
    // earlier connection.
    EXPECT_EQ(hostile.keys(), (QList<qint64>{1, 2}));
}

TEST_F(Boxes, AValueOfAnotherTypeIsNotDecoded) {
    utils::ObjectStore::instance().openBox(QStringLiteral("DOWNLOADS"));
    const utils::Box box = utils::ObjectStore::instance().box(QStringLiteral("DOWNLOADS"));
    // Written under type 0, whereas Note is registered as 5, so reading it as a Note throws
    // instead of turning the bytes into text.
    const qint64 key = box.add(0, QByteArray("raw"));
    EXPECT_THROW(box.value<Note>(key), core::FormatError);
    EXPECT_THROW(utils::ObjectStore::instance().box(QStringLiteral("NOT_OPEN")), utils::StoreError);
}

TEST_F(Boxes, AStoreThatCannotOpenIsOnlyLogged) {
    // The folder does not exist, so the file cannot be created. A box that failed to open must not
    // be listed as open either.
    utils::LocalDatabase::reopen(dir.filePath(QStringLiteral("missing-folder/store.db")));
    EXPECT_NO_THROW(Utils::initializeHiveBoxes());
    EXPECT_TRUE(utils::ObjectStore::instance().openBoxes().isEmpty());
}

// A store left readable by everyone (as earlier versions wrote it) is closed up when it opens,
// and the write-ahead files that come with it are private too.
TEST_F(Boxes, TheStoreFilesAreTheUsersAlone) {
    // Gives the permission bits alone, or -1 for a file that is not there, so a missing file fails
    // the comparison with 0600 instead of slipping through.
    const auto modeOf = [](const QString &path) {
        struct stat info {};
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
    };
    // With this mask new files would normally come out as 0644, so 0600 has to be the store's
    // doing. The mask belongs to the process and is put back at the end.
    const mode_t before = ::umask(022);
    const QString old = dir.filePath(QStringLiteral("old.db"));
    utils::LocalDatabase::reopen(old);
    utils::ObjectStore::instance().openBox(QStringLiteral("DOWNLOADS"));
    utils::ObjectStore::instance().box(QStringLiteral("DOWNLOADS")).add(0, QByteArray("kept"));
    // Lets go of the old file before its modes are loosened. The write-ahead files may be gone
    // once it is closed, hence the check that each exists.
    utils::LocalDatabase::reopen();
    for (const char *suffix : {"", "-wal", "-shm"}) {
        const QString path = old + QString::fromLatin1(suffix);
        if (QFile::exists(path)) ::chmod(QFile::encodeName(path).constData(), 0644);
    }
    const QString fresh = dir.filePath(QStringLiteral("fresh.db"));
    for (const QString &path : {old, fresh}) {
        SCOPED_TRACE(path.toStdString());
        utils::LocalDatabase::reopen(path);
        // The store's list of open boxes is cleared so that openBox() does its work again on the
        // new file.
        utils::ObjectStore::instance().closeAll();
        utils::ObjectStore::instance().openBox(QStringLiteral("DOWNLOADS"));
        // The write brings the write-ahead files into being, which the loop below needs to find.
        utils::ObjectStore::instance().box(QStringLiteral("DOWNLOADS")).add(0, QByteArray("more"));
        for (const char *suffix : {"", "-wal", "-shm"})
            EXPECT_EQ(modeOf(path + QString::fromLatin1(suffix)), 0600) << suffix;
    }
    // The fresh file holds only "more". The old one holds "kept" and "more", so tightening its
    // modes lost nothing.
    EXPECT_EQ(utils::ObjectStore::instance().box(QStringLiteral("DOWNLOADS")).count(), 1);
    utils::LocalDatabase::reopen(old);
    utils::ObjectStore::instance().closeAll();
    utils::ObjectStore::instance().openBox(QStringLiteral("DOWNLOADS"));
    EXPECT_EQ(utils::ObjectStore::instance().box(QStringLiteral("DOWNLOADS")).count(), 2);
    ::umask(before);
}
