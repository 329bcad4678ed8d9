// A core file that reaches up into documents: check-layers.sh must name it.
#include "documents/addline.h"
