#include "RemoteSink.h"
