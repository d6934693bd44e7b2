/*
 * Passes each read and write straight to the private-profile functions for the file in FILENAME.
 * With an empty FILENAME, reads return their default or an empty result and writes do nothing.
 */
#include "platform/fw/FwIni.h"

#include "platform/values/PrivateProfile.h"

std::string FwIni::ReadValue(std::string_view section, std::string_view key, std::string_view defaultValue)
{
    if (FILENAME.empty())
        return std::string(defaultValue);
    return ProfileGetString(section, key, defaultValue, FILENAME);
}

void FwIni::WriteValue(std::string_view section, std::string_view key, std::string_view value)
{
    if (!FILENAME.empty())
        ProfileWriteString(section, key, value, FILENAME);
}

long FwIni::ReadNumber(std::string_view section, std::string_view key, long defaultValue)
{
    if (FILENAME.empty())
        return defaultValue;
    return ProfileGetInt(section, key, defaultValue, FILENAME);
}

std::vector<std::string> FwIni::ReadKeys(std::string_view section)
{
    if (FILENAME.empty())
        return {};
    return ProfileGetKeys(section, FILENAME);
}

std::vector<std::pair<std::string, std::string>> FwIni::ReadSection(std::string_view section)
{
    if (FILENAME.empty())
        return {};
    return ProfileGetSection(section, FILENAME);
}

// All pairs go to the file in one call rather than one write per key.
void FwIni::WriteValues(std::string_view section, const std::vector<std::pair<std::string, std::string>>& values)
{
    if (!FILENAME.empty())
        ProfileWriteStrings(section, values, FILENAME);
}
