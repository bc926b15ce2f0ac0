/*
 * Does nothing but hand the parent object on to Holder.
 */
#include "provider/searchprovider.h"

SearchProvider::SearchProvider(QObject *parent) : Holder(parent) {}
