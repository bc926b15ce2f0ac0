import QtQuick
import Velmora

// The downloaded episodes while they load: the same ten rows as the watchlist's.
WatchlistShimmer {}
