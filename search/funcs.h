// Unit funcs: the search engine.
#pragma once

#include "bmp_writer.h"
#include "colors.h"
#include "dib_reader.h"
#include "fastdib.h"
#include "find.h"
#include "matcher.h"
#include "texts.h"
#include "types.h"
