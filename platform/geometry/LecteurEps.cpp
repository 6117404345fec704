#include "platform/geometry/Lecture.h"
#include "platform/geometry/Mekadra.h"

namespace Mekadra::Interne {
int32_t lireEps(std::string_view, Dessin&) { return ERR_CORROMPU; }
}  // namespace Mekadra::Interne
