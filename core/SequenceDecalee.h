#pragma once
// The tool-offset paths: one record per piece of the offset path of a
// sequence (a sequence may have several pieces). The records of one sequence
// are consecutive; TraceDecale is empty when no offset path exists.
#include <vector>

#include "platform/geometry/PointTrace.h"

struct SequenceDecalee {
    Code2 Code;                      // code of the drawing sequence the piece belongs to
    std::vector<PointTrace> Points;  // empty: the computation failed for this sequence
};

extern std::vector<SequenceDecalee> TraceDecale;
