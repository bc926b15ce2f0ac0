/*
 * Hands the parent to QObject and emits the change signal.
 */
#include "provider/holder.h"

Holder::Holder(QObject *parent) : QObject(parent) {}

void Holder::notifyListeners() { emit changed(); }
