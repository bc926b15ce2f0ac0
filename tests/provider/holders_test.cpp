/*
 * Checks that Holders makes a holder at its first lookup, returns that same one until reset, and
 * shares it with QML without giving up ownership. BottombarProvider serves as the example, and its
 * setters are checked for notifying on every call made here.
 */
#include <gtest/gtest.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <memory>

#include "provider/bottombarprovider.h"
#include "provider/holders.h"

TEST(Holders, EachHolderIsMadeOnceAtItsFirstLookup) {
    Holders::reset();
    BottombarProvider *first = Holders::bottombar();
    EXPECT_EQ(Holders::bottombar(), first);
    first->setBottomNavIndex(3);
    Holders::reset();
    // The new holder is told apart by its state, index 0 instead of 3. The old pointer dangles
    // after the reset, and its address could be reused.
    EXPECT_EQ(Holders::bottombar()->bottomNavIndex(), 0);
}

TEST(Holders, QmlSeesTheSameInstanceAndDoesNotOwnIt) {
    Holders::reset();
    BottombarProvider *holder = Holders::bottombar();
    holder->setBottomNavIndex(2);
    // Turns null if the holder is deleted, so the check after the inner scope shows whether the
    // engine took it along when destroyed.
    QPointer<BottombarProvider> guard(holder);
    {
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData("import QtQml\nimport Velmora\nQtObject {\n"
                          "  property int index: BottombarProvider.bottomNavIndex\n"
                          "  property bool bars: BottombarProvider.appbarVisible\n"
                          "  function pick(i) { BottombarProvider.setBottomNavIndex(i) }\n}\n",
                          QUrl());
        // Declared after the engine so that it is destroyed before it.
        std::unique_ptr<QObject> object(component.create());
        ASSERT_TRUE(object) << component.errorString().toStdString();
        EXPECT_EQ(object->property("index").toInt(), 2);
        EXPECT_TRUE(object->property("bars").toBool());
        // Untyped parameters of a QML function are QVariants, so the argument must be passed as
        // one for the call to match.
        QMetaObject::invokeMethod(object.get(), "pick", Q_ARG(QVariant, 4));
        EXPECT_EQ(holder->bottomNavIndex(), 4);
        holder->setAppbarVisibility(false);
        EXPECT_FALSE(object->property("bars").toBool());
    }
    EXPECT_TRUE(guard);
}

TEST(BottombarProvider, SettersNotifyEvenWithoutChange) {
    BottombarProvider holder(nullptr);
    QSignalSpy spy(&holder, &Holder::changed);
    // Index 0 and a visible bar are already the starting values, so neither call changes anything,
    // yet both must notify.
    holder.setBottomNavIndex(0);
    holder.setAppbarVisibility(true);
    EXPECT_EQ(spy.count(), 2);
}
