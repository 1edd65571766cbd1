#include "base/file_identity.h"

#include <sys/stat.h>

bool file_identity_of(int fd, const std::string &path, FileIdentity &out)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return false;
    out.path = path;
    out.device = st.st_dev;
    out.inode = st.st_ino;
    out.size = st.st_size;
    out.modified = st.st_mtim;
    return true;
}

bool file_identity_changed(const FileIdentity &id)
{
    struct stat st {};
    if (::stat(id.path.c_str(), &st) != 0)
        return true;
    return st.st_dev != id.device || st.st_ino != id.inode || st.st_size != id.size ||
           st.st_mtim.tv_sec != id.modified.tv_sec || st.st_mtim.tv_nsec != id.modified.tv_nsec;
}
