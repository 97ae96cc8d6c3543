// Unit funcs: the search engine.
#pragma once

#include "core/bmp_writer.h"
#include "core/colors.h"
#include "core/dib_reader.h"
#include "core/fastdib.h"
#include "core/matcher.h"
#include "core/texts.h"
#include "core/types.h"
#include "find.h"
