/* The FreeType modules the page links: the one face it draws is TrueType with its own hinting,
 * drawn anti-aliased. FreeType's build registers the modules this file names (scripts/web_deps.sh
 * puts it in place of the default list), and the linker leaves out every module nothing names:
 * the other font formats, the PostScript hinters and the auto-hinter. The title menu's pixels
 * against the desktop's (the browser tests) show the glyphs are drawn as before. */
FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )
