#pragma once
// Writes a JSON value in the JSON store's file format (JsonTextOutput), handed out in chunks as
// it is made instead of as one string.
#include <nlohmann/json.hpp>

#include "JsonTextOutput.h"

class JsonFileWriter {
public:
    explicit JsonFileWriter(JsonTextOutput::Sink sink);

    // The whole document; every byte has reached the sink when this returns.
    void write(const nlohmann::json& value);

private:
    void writeValue(const nlohmann::json& value, unsigned indent);

    JsonTextOutput out_;
};
