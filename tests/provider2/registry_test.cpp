/*
 * Shows that the QML singletons are the same objects that C++ gets from Holders. State is set from
 * C++ first, then a small QML object binds to it and its properties are read back, which would
 * show defaults if QML had made its own instances.
 */
#include <QQmlComponent>
#include <QQmlEngine>
#include <memory>

#include "provider/clipsprovider.h"
#include "provider/holders.h"
#include "provider/playerprovider.h"
#include "provider/rentstoreprovider.h"
#include "provider/showdetailsprovider.h"
#include "support.h"

TEST(HolderRegistry, QmlSeesTheHoldersOfTheRegistry) {
    Holders::reset();
    Holders::showDetails()->setEpisodeBySeason({episodebyseasonmodel::Result{}});
    // QML compares enum values as numbers, so replies has to stay 1; the 2 is the comment index
    // read back below.
    Holders::clips()->setDialogType(ClipsProvider::CommentDialogEnum::replies, 2);
    Holders::rentStore()->getSectionType();
    QQmlEngine engine;
    // Lets the engine resolve "import Velmora" from the module built into the resources.
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData("import QtQml\nimport Velmora\nQtObject {\n"
                      "  property int resume: ShowDetailsProvider.mCurrentEpiPos\n"
                      "  property bool replies: ClipsProvider.dialogType === 1\n"
                      "  property var replyIndex: ClipsProvider.replyCommentIndex\n"
                      "  property bool contain: PlayerProvider.boxFit === PlayerProvider.Contain\n"
                      "  property int tabs: RentStoreProvider.sectionTypeList.length\n"
                      "  property int clips: ClipsProvider.shortsList.count\n}\n",
                      QUrl());
    std::unique_ptr<QObject> object(component.create());
    // create() returns null when the QML doesn't compile, for instance after a property is
    // renamed, and the error text then says where.
    ASSERT_TRUE(object) << component.errorString().toStdString();
    EXPECT_EQ(object->property("resume").toInt(), 0);
    EXPECT_TRUE(object->property("replies").toBool());
    EXPECT_EQ(object->property("replyIndex").toInt(), 2);
    EXPECT_TRUE(object->property("contain").toBool());
    EXPECT_EQ(object->property("tabs").toInt(), 2);
    EXPECT_EQ(object->property("clips").toInt(), 0);
    EXPECT_EQ(ClipsProvider::toText(ClipsProvider::CommentDialogEnum::replies),
              QStringLiteral("CommentDialogEnum.replies"));
}
