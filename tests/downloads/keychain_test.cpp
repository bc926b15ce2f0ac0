// The keys of downloaded files in the system keychain: the records name them, the store file never
// holds them where a keychain works; moved over from the file once one does; gone with their
// download.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "common/memorykeychain.h"
#include "downloads/downloadrecords.h"
#include "utils/localdatabase.h"
#include "utils/objectstore.h"

using namespace downloads;

namespace downloadkeystest {
using testsupport::KeychainState;

const QString kMovieKey = QStringLiteral("6d6f7669652d6b65792d3132");
const QString kMovieIv = QStringLiteral("6d6f7669652d69762d3132");
const QString kEpisodeKey = QStringLiteral("657069736f64652d6b65792d3838");
const QString kOtherKey = QStringLiteral("6f746865722d6b65792d3133");

// Every movie gets the same kMovieIv, so only the key tells two records apart when the keychain or
// the file is searched.
DownloadItem movie(qint64 id, const QString &key) {
    DownloadItem d;
    d.id = id;
    d.name = QStringLiteral("Movie %1").arg(id);
    d.securityKey = key;
    d.securityIVKey = kMovieIv;
    return d;
}

SessionItem season() {
    EpisodeItem e;
    e.id = 88;
    // The missing vector has to come back as absent, which expectKeysReadBack checks.
    e.securityKey = kEpisodeKey;  // no initialisation vector
    SessionItem s;
    s.id = 7;
    s.episode = QList<EpisodeItem>{e};
    return s;
}

// Each test plays several runs of the application against one store file and one keychain. Both
// are members, so what one call of start leaves behind is what the next one finds, and only the
// keychain's mode changes in between.
class DownloadKeys : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("velmora.db"));
        registerAdapters();
    }
    void TearDown() override {
        utils::SecretStore::install(nullptr);
        utils::LocalDatabase::reopen();
        utils::ObjectStore::instance().closeAll();
    }
    // Stands for one launch. The boxes are closed after the restart and opened again, so records
    // are read from the file rather than from memory, and moveKeysToKeychain runs last because it
    // needs both boxes open.
    void start(KeychainState::Mode mode) {
        keychain->mode = mode;
        testsupport::restart(path, keychain);
        utils::ObjectStore::instance().closeAll();
        utils::ObjectStore::instance().openBox(QStringLiteral("DOWNLOADS_57"));
        utils::ObjectStore::instance().openBox(QStringLiteral("DOWNLOAD_SEASON_57"));
        moveKeysToKeychain();
    }
    utils::Box titlesBox() const { return utils::ObjectStore::instance().box(QStringLiteral("DOWNLOADS_57")); }
    utils::Box seasonsBox() const { return utils::ObjectStore::instance().box(QStringLiteral("DOWNLOAD_SEASON_57")); }
    void store() {
        titlesBox().add(movie(12, kMovieKey));
        seasonsBox().add(season());
    }
    // The keys as the records give them to the screens and the player.
    void expectKeysReadBack() {
        const QList<DownloadItem> titles = downloads::titles(titlesBox());
        // The size checks guard the indexing below. A failed ASSERT leaves only this helper, and
        // the calling test carries on.
        ASSERT_EQ(titles.size(), 1);
        EXPECT_EQ(titles[0].securityKey, kMovieKey);
        EXPECT_EQ(titles[0].securityIVKey, kMovieIv);
        const QList<SessionItem> seasons = downloads::seasons(seasonsBox());
        ASSERT_EQ(seasons.size(), 1);
        ASSERT_EQ(seasons[0].episode->size(), 1);
        EXPECT_EQ(seasons[0].episode->at(0).securityKey, kEpisodeKey);
        EXPECT_FALSE(seasons[0].episode->at(0).securityIVKey);
    }
    // Looks through the raw bytes of the store, so a key is found wherever it was written, not
    // just in its record's field.
    bool fileHolds(const QString &secret) { return testsupport::storeFileBytes(path).contains(secret.toUtf8()); }
    // All keys share the one entry named "secrets". Before the first write it is missing and reads
    // as an empty string, so a search in it finds nothing.
    QString keychainEntry() const { return keychain->entries.value(QStringLiteral("secrets")); }

    QTemporaryDir dir;
    QString path;
    std::shared_ptr<KeychainState> keychain = std::make_shared<KeychainState>();
};

TEST_F(DownloadKeys, WithAKeychainTheFileHoldsNoKeyAndARestartReadsThemBack) {
    start(KeychainState::Available);
    store();
    expectKeysReadBack();
    // Keys reach the keychain some time after the records are stored, so the file and the entry
    // are compared only once that has settled.
    ASSERT_TRUE(testsupport::secretsSettled());
    for (const QString &secret : {kMovieKey, kMovieIv, kEpisodeKey}) {
        EXPECT_TRUE(keychainEntry().contains(secret));
        EXPECT_FALSE(fileHolds(secret)) << secret.toStdString();
    }
    start(KeychainState::Available);
    expectKeysReadBack();
    // A record written again keeps naming the keys it named.
    DownloadItem again = downloads::titles(titlesBox()).first();
    again.stopTime = 300;
    titlesBox().put(*again.storedAt.key, again);
    ASSERT_TRUE(testsupport::secretsSettled());
    // Exactly one occurrence: storing the record again under its old key must not add a second
    // copy of its secret.
    EXPECT_EQ(keychain->entries.value(QStringLiteral("secrets")).count(kMovieKey), 1);
    expectKeysReadBack();
}

TEST_F(DownloadKeys, WithoutAKeychainTheFileKeepsTheKeys) {
    start(KeychainState::Unavailable);
    store();
    expectKeysReadBack();
    EXPECT_TRUE(fileHolds(kMovieKey));
    start(KeychainState::Unavailable);
    expectKeysReadBack();
}

TEST_F(DownloadKeys, KeysInTheFileMoveToTheKeychainAndLeaveTheRecordsOnlyOnceItHoldsThem) {
    struct Case {
        const char *name;
        KeychainState::Mode mode;
        bool moved;
    };
    for (const Case &c : {Case{"keychain takes them", KeychainState::Available, true},
                          Case{"keychain write fails", KeychainState::FailingWrites, false}}) {
        SCOPED_TRACE(c.name);
        // The entry is cleared and each case gets its own store file, so the second can't pass on
        // keys that the first one left.
        keychain->entries.clear();
        path = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".db"));
        // A run without a keychain leaves the keys in the file, which is the starting point for
        // the move.
        start(KeychainState::Unavailable);
        store();  // as an earlier version left them
        start(c.mode);
        // Until the keychain answers, the records keep their own.
        EXPECT_TRUE(titlesBox().get(0)->bytes.contains(kMovieKey.toUtf8()));
        expectKeysReadBack();
        ASSERT_TRUE(testsupport::secretsSettled());
        // The key must be in exactly one place: in the keychain if the write went through,
        // otherwise still in the file. Dropping it from the file before the write is confirmed
        // would lose it when the write fails.
        EXPECT_EQ(keychainEntry().contains(kMovieKey), c.moved);
        EXPECT_EQ(fileHolds(kMovieKey), !c.moved);
        EXPECT_EQ(fileHolds(kEpisodeKey), !c.moved);
        // A later run with a working keychain brings both cases to the same end: the one that
        // failed moves its keys now, the other has nothing left to move.
        start(KeychainState::Available);
        expectKeysReadBack();
        ASSERT_TRUE(testsupport::secretsSettled());
        EXPECT_FALSE(fileHolds(kMovieKey));
        // The file no longer holds the movie's key, so this read shows that the keychain alone is
        // enough.
        start(KeychainState::Available);
        expectKeysReadBack();
    }
}

TEST_F(DownloadKeys, AKeychainWriteThatFailsKeepsTheKeysInTheFile) {
    start(KeychainState::FailingWrites);
    store();
    ASSERT_TRUE(testsupport::secretsSettled());
    EXPECT_TRUE(fileHolds(kMovieKey));
    // The order matters: the run without a keychain shows that the file still has the keys, and
    // the run with one then moves them out.
    for (KeychainState::Mode mode : {KeychainState::Unavailable, KeychainState::Available}) {
        start(mode);
        expectKeysReadBack();
    }
    ASSERT_TRUE(testsupport::secretsSettled());
    EXPECT_FALSE(fileHolds(kMovieKey));
    EXPECT_TRUE(keychainEntry().contains(kMovieKey));
}

TEST_F(DownloadKeys, RemovingADownloadRemovesItsKeys) {
    start(KeychainState::Available);
    store();
    titlesBox().add(movie(13, kOtherKey));
    ASSERT_TRUE(testsupport::secretsSettled());
    ASSERT_TRUE(keychainEntry().contains(kMovieKey));
    // store() added movie 12 first, so key 0 is its record and movie 13 stays. Its vector isn't
    // checked below, because movie 13 uses the same one.
    titlesBox().remove(0);
    // The episode's key belongs to a record nested in the season, so clearing the seasons has to
    // remove it as well.
    seasonsBox().clear();
    ASSERT_TRUE(testsupport::secretsSettled());
    EXPECT_FALSE(keychainEntry().contains(kMovieKey));
    EXPECT_FALSE(keychainEntry().contains(kEpisodeKey));
    EXPECT_TRUE(keychainEntry().contains(kOtherKey));
    start(KeychainState::Available);
    // value(0) gives a default record when the list is empty, so a lost title fails the comparison
    // instead of reading past the end.
    EXPECT_EQ(downloads::titles(titlesBox()).value(0).securityKey, kOtherKey);
}

}  // namespace downloadkeystest
