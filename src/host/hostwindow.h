#pragma once
#include <QQuickView>

// The main window of the program: the engine's view of the application's root item.
class HostWindow : public QQuickView {
    Q_OBJECT
public:
    static constexpr int kX = 10;
    static constexpr int kY = 10;
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 720;

    explicit HostWindow(QWindow *parent = nullptr);
    // Loads the application's root item; false (with the engine's errors logged) when it fails.
    bool load();
};
