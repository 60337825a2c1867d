#include "RemoteSession.h"
