/*
 * Storage of the offset paths, empty until some are added.
 */
#include "core/SequenceDecalee.h"

std::vector<SequenceDecalee> TraceDecale;
