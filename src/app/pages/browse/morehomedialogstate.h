#pragma once
#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqml.h>

#include "model/sectiontypemodel.h"

class HomeProvider;

// The more sheet of home: every content type as a chip, and the popular languages, channels and
// genres that home loaded. A chip switches home to its type; a tile opens its list. Either closes
// the sheet first and then acts on the app-wide holders, so nothing depends on the closed sheet.
class MoreHomeDialogState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Each list: [{id, name, picture}] ("" for a missing name, 0 for a missing id).
    Q_PROPERTY(QVariantList types READ types NOTIFY changed)
    Q_PROPERTY(QVariantList languages READ languages NOTIFY changed)
    Q_PROPERTY(QVariantList channels READ channels NOTIFY changed)
    Q_PROPERTY(QVariantList genres READ genres NOTIFY changed)
    // The channel grid takes a second row from 13 channels on.
    Q_PROPERTY(int channelRows READ channelRows NOTIFY changed)
public:
    explicit MoreHomeDialogState(QObject *parent = nullptr);

    QVariantList types() const;
    QVariantList languages() const;
    QVariantList channels() const;
    QVariantList genres() const;
    int channelRows() const;

    Q_INVOKABLE void chooseType(int position);
    // kind: "language", "channel" or "genre".
    Q_INVOKABLE void openList(const QString &kind, int row);

    // Switches home to the type at `position` (-1: the home tab): its banners, then its first
    // page of sections. A failure is logged (the holder lowers the flag of the failed load); the
    // sections load even when the banners failed.
    static QCoro::Task<> getTabData(int position, SectionTypeModel types);

signals:
    void changed();

private:
    void closeSheet();

    HomeProvider *homeProvider;
};
