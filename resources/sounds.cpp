#include "resources/sounds.h"

#include <QtGlobal>

// Q_INIT_RESOURCE declares the generated registration function; it must stand outside any
// namespace or the declaration names a function that does not exist.
void register_sounds() {
    Q_INIT_RESOURCE(sounds);
}
