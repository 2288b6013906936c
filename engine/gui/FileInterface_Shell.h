#pragma once
// The UI library's files (documents, style sheets, SVG icons, fonts) through the engine's
// resource access: the embedded file table first, then the disk under the root, then the path
// as given.
#include <RmlUi/Core/FileInterface.h>

class FileInterface_Shell : public Rml::FileInterface {
public:
    explicit FileInterface_Shell(const Rml::String& root);
    ~FileInterface_Shell() override = default;

    Rml::FileHandle Open(const Rml::String& path) override;
    void Close(Rml::FileHandle file) override;
    size_t Read(void* buffer, size_t size, Rml::FileHandle file) override;
    bool Seek(Rml::FileHandle file, long offset, int origin) override;
    size_t Tell(Rml::FileHandle file) override;
    size_t Length(Rml::FileHandle file) override;

private:
    Rml::String root;
};
