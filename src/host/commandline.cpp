/*
 * Decodes the arguments strictly and one by one, so a bad one cannot spoil its neighbours.
 */
#include "commandline.h"

#include <QStringDecoder>

QString CommandLine::toUtf8(const char *argument) {
    if (!argument) return {};
    // Stateless makes a sequence cut off at the argument's end an error.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(QByteArrayView(argument));
    if (decoder.hasError()) return {};
    return text;
}

QStringList CommandLine::argsUtf8(int argc, const char *const *argv) {
    QStringList args;
    for (int i = 1; i < argc && argv; ++i) args.append(toUtf8(argv[i]));
    return args;
}
