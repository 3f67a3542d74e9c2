// The one header a caller of the engine includes.
#ifndef SV_ENGINE_H
#define SV_ENGINE_H

#include "sv_types.h"
#include "sv_interface.h"
#include "sv_lut.h"
#include "sv_guide.h"
#include "sv_tags.h"
#include "sv_calibrate.h"
#include "sv_render.h"
#include "svmparam/sv_param_file.h"

#endif
