/*
 * Only passes its parent on to Holder and adds no state.
 */
#include "provider/sectionbytypeprovider.h"

SectionByTypeProvider::SectionByTypeProvider(QObject *parent) : Holder(parent) {}
