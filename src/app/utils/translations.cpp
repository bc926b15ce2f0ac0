/*
 * Loads interface texts from one JSON file per language and publishes the current ones to QML
 * through a property map. load() has to succeed first: it sets the folder and reads English, which
 * is the fallback and decides the map's keys. selectStartLanguage() then applies the code that the
 * setStore() reader returns, and setLanguage() switches later. Both go through applyLanguage(),
 * which reads a language's file on first use.
 */
#include "utils/translations.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlEngine>

#include "core/trace.h"

namespace {
const QString kEnglish = QStringLiteral("en");

// Returns false when the file does not open, does not parse or has no object at its root, and out
// is then untouched. Values that are not strings are skipped, so text() treats their keys as
// missing.
bool readLanguageFile(const QString &path, QHash<QString, QString> &out) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return false;
    const QJsonObject object = doc.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (it.value().isString()) out.insert(it.key(), it.value().toString());
    }
    return true;
}
}  // namespace

Translations::Translations(QObject *parent) : QObject(parent) {}

Translations &Translations::instance() {
    static Translations *translations = new Translations;
    return *translations;
}

Translations *Translations::create(QQmlEngine *, QJSEngine *) {
    // Without C++ ownership the QML engine could delete the shared instance that C++ code still
    // uses.
    QJSEngine::setObjectOwnership(&instance(), QJSEngine::CppOwnership);
    return &instance();
}

const QStringList &Translations::supportedLanguages() {
    static const QStringList codes{
        QStringLiteral("en"), QStringLiteral("af"), QStringLiteral("ar"), QStringLiteral("de"),
        QStringLiteral("es"), QStringLiteral("fr"), QStringLiteral("gu"), QStringLiteral("hi"),
        QStringLiteral("id"), QStringLiteral("nl"), QStringLiteral("pt"), QStringLiteral("sq"),
        QStringLiteral("tr"), QStringLiteral("vi")};
    return codes;
}

bool Translations::load(const QString &folder) {
    QHash<QString, QString> english;
    // Without English nothing can be shown: the caller reports that in one line.
    if (!readLanguageFile(QDir(folder).filePath(kEnglish + QStringLiteral(".json")), english)) return false;
    // State is replaced after English has been read, so a failed load() keeps the earlier folder
    // and catalogue.
    m_folder = folder;
    m_catalogue.clear();
    m_read.clear();
    m_catalogue.insert(kEnglish, std::move(english));
    m_read.insert(kEnglish);
    // On a first load with "en" this returns at once. On a reload under "fr" it reads French from
    // the new folder, and the next line drops to English if that failed.
    readLanguage(m_language);
    applyLanguage(m_catalogue.contains(m_language) ? m_language : kEnglish);
    return true;
}

void Translations::readLanguage(const QString &code) {
    if (m_read.contains(code)) return;
    // Marked before the attempt, so an unreadable file is tried and logged once until the next
    // load().
    m_read.insert(code);
    QHash<QString, QString> texts;
    const QString path = QDir(m_folder).filePath(code + QStringLiteral(".json"));
    if (readLanguageFile(path, texts)) m_catalogue.insert(code, std::move(texts));
    else qWarning().noquote() << "interface texts: cannot read" << path;
}

void Translations::setStore(std::function<QString()> read,
                            std::function<void(const QString &)> write) {
    m_readStored = std::move(read);
    m_writeStored = std::move(write);
}

void Translations::selectStartLanguage() {
    // Until the viewer chooses a language the client speaks English, whatever the desktop's.
    const QString code = m_readStored ? m_readStored() : QString();
    // With no reader set the code is empty, which is not a supported language, so English applies.
    // Nothing is written to the store here.
    applyLanguage(supportedLanguages().contains(code) ? code : kEnglish);
}

QString Translations::text(const QString &key) const {
    const auto current = m_catalogue.constFind(m_language);
    if (current != m_catalogue.constEnd()) {
        const auto it = current->constFind(key);
        // An empty translation counts as missing: with "" in French and "Play" in English the
        // result is "Play". An empty English text is returned as it is.
        if (it != current->constEnd() && !it->isEmpty()) return *it;
    }
    const auto english = m_catalogue.constFind(kEnglish);
    if (english != m_catalogue.constEnd()) {
        const auto it = english->constFind(key);
        if (it != english->constEnd()) return *it;
    }
    return key;
}

void Translations::setLanguage(const QString &code) {
    if (!supportedLanguages().contains(code)) return;
    applyLanguage(code);
    if (m_writeStored) m_writeStored(code);
}

QStringList Translations::keys() const {
    return m_catalogue.value(kEnglish).keys();
}

void Translations::applyLanguage(const QString &code) {
    const bool changed = code != m_language;
    readLanguage(code);
    // Has to be set before the loop below, because text() looks keys up through m_language.
    m_language = code;
    TRACE("language", code);
    // Every key of English is present in the map, so a binding to texts[key] always follows.
    const auto english = m_catalogue.value(kEnglish);
    // Handed over in one batch: the map adds its properties one at a time otherwise, which cost
    // tens of milliseconds of every start.
    QVariantHash changes;
    for (auto it = english.constBegin(); it != english.constEnd(); ++it) {
        const QString value = text(it.key());
        if (m_texts.value(it.key()).toString() != value) changes.insert(it.key(), value);
    }
    if (!changes.isEmpty()) m_texts.insert(changes);
    // Emitted after the map is filled, so a handler sees the new language and its texts together.
    if (changed) emit languageChanged();
}
