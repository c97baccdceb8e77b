#pragma once

#include "app/commandline.h"

// "set-login NAME": writes login.txt with the name and the password as an argon2id hash.
CliCommand setLoginCommand();
