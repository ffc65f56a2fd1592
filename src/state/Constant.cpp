/*
 * Creates the single Constant on first use, holding the eleven accepted document types; it is
 * never freed.
 */
#include "state/Constant.h"

Constant* Constant::instance()
{
    static Constant* s_instance = new Constant();
    return s_instance;
}

Constant::Constant()
    : m_fileTypes{"pdf", "docx", "pptx", "xlsx", "txt", "xml", "html", "md", "png", "jpeg", "jpg"}
{
}
