#pragma once
#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqml.h>
#include <optional>

// The profile editor: the full name, the contact that is not the sign-in identity (the e-mail of
// a viewer who signs in by phone, the mobile number of everyone else) and the picture, from a
// file or one of the service's avatars.
class ProfileEditState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY changed)
    Q_PROPERTY(QString mobile READ mobile WRITE setMobile NOTIFY changed)
    // True for a viewer who signs in by phone: the e-mail is editable, the number is not.
    Q_PROPERTY(bool phoneSignIn READ phoneSignIn NOTIFY changed)
    // What the round picture shows: the picked file, else the picked avatar, else the profile's.
    // A file path when the picture is a picked file, else a web address (empty: the placeholder).
    Q_PROPERTY(QString picture READ picture NOTIFY changed)
    Q_PROPERTY(bool pictureIsFile READ pictureIsFile NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    // The last read of the profile got no usable reply: the fields show the kept profile, if any.
    Q_PROPERTY(bool readFailed READ readFailed NOTIFY changed)
public:
    // Shown for a contact that is not set; never sent, and refused where the viewer must give one.
    static constexpr const char *kUnset = "-";

    explicit ProfileEditState(QObject *parent = nullptr);

    QString name() const { return m_name; }
    void setName(const QString &v);
    QString email() const { return m_email; }
    void setEmail(const QString &v);
    QString mobile() const { return m_mobile; }
    void setMobile(const QString &v);
    bool phoneSignIn() const { return signInType() == 1; }
    QString picture() const;
    bool pictureIsFile() const { return m_pickedFile.has_value(); }
    bool busy() const { return m_busy; }
    bool readFailed() const { return m_readFailed; }
    std::optional<QString> pickedFile() const { return m_pickedFile; }
    std::optional<QString> pickedAvatarId() const { return m_pickedAvatarId; }

    // After the first frame: loads the profile and fills the fields still empty.
    Q_INVOKABLE void start();
    // The picture-source sheet.
    Q_INVOKABLE void pickImageDialog();
    // A file the viewer chose in the file dialog (a local file address or path).
    Q_INVOKABLE void pickFile(const QUrl &file);
    Q_INVOKABLE void save();
    // Reads the profile again after a failed read.
    Q_INVOKABLE void retry();

    QCoro::Task<> getUserData();
    void getFromCamera();
    QCoro::Task<> getFromAvatar();
    QCoro::Task<> checkAndUpdate();

signals:
    void changed();
    // The page opens the system's file dialog for pictures.
    void galleryRequested();

private:
    QCoro::Task<> runSheet();
    qint64 signInType() const;
    // Fills the fields from the profile the holder holds: those still empty, and those still
    // showing what an earlier fill put there (nothing the viewer typed is overwritten).
    void fillFromHeld();

    QString m_name;
    QString m_email;
    QString m_mobile;
    std::optional<QString> m_pickedFile;
    std::optional<QString> m_pickedAvatarId;
    std::optional<QString> m_pickedAvatarUrl;
    bool m_busy = false;
    bool m_readFailed = false;
    bool m_reading = false;
    // What the last fill put in each field.
    QString m_filledName;
    QString m_filledEmail;
    QString m_filledMobile;
};
