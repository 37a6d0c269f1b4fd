# cpack -G DEB: a Debian package of the player. The libraries it links come
# from dpkg-shlibdeps; what it loads at run time is named by hand: the engine
# (libmpv, opened when the first medium plays), a font with the
# interface's Chinese characters and the toolkit's own Chinese texts.
set(CPACK_PACKAGE_NAME zantor-player)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION}.0)
set(CPACK_PACKAGE_VENDOR Zantor)
set(CPACK_PACKAGE_CONTACT "Zantor <player@zantor.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "media player made to look like a video CD player")
set(CPACK_PACKAGE_DESCRIPTION
    "Zantor媒体播放器 plays video CDs and DVDs in the CD-ROM drive, media files\n"
    "(MPEG, video CD tracks, AVI, ASF, WMV, VOB, MP3, ASX play lists) and play lists,\n"
    "in a borderless display window with a control panel docked under it.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libmpv2, libcdio-paranoia2, fonts-wqy-microhei | fonts-noto-cjk, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "udisks2")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
include(CPack)
