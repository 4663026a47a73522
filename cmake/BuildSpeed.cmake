# What keeps a build from scratch short.

# gold links in about a third of the time the default linker takes, and there
# are as many programs to link as there are tests. Not for the sanitizer
# builds: gold warns about every symbol of the sanitizer runtime it cannot
# export.
include(CheckLinkerFlag)
if(NOT VANTREL_SANITIZE AND NOT VANTREL_FUZZ)
  check_linker_flag(CXX -fuse-ld=gold VANTREL_LINKER_GOLD)
  if(VANTREL_LINKER_GOLD)
    add_link_options(-fuse-ld=gold)
  endif()
endif()

# Precompiled headers. Most of a source file's compile time here is spent on
# the same Qt and GoogleTest headers; each library compiles them once, and the
# tests reuse one set. Switch off with -DVANTREL_PCH=OFF to check that every
# file includes what it uses.
option(VANTREL_PCH "Compile the common Qt and GoogleTest headers once per library" ON)

set(VANTREL_PCH_CORE
  <QByteArray> <QDir> <QElapsedTimer> <QFile> <QFileInfo> <QHash> <QList> <QObject>
  <QPointer> <QString> <QStringList> <QTimer> <QUrl> <QVariant>
  <functional> <memory> <optional> <vector>)
set(VANTREL_PCH_WIDGETS ${VANTREL_PCH_CORE}
  <QApplication> <QCheckBox> <QComboBox> <QLabel> <QLineEdit> <QListWidget>
  <QMouseEvent> <QPainter> <QPushButton> <QWidget>)

# vantrel_precompile(TARGET CORE|WIDGETS [EXTRA header...])
function(vantrel_precompile target set)
  if(VANTREL_PCH)
    target_precompile_headers(${target} PRIVATE ${VANTREL_PCH_${set}} ${ARGN})
  endif()
endfunction()

# vantrel_reuse_precompiled(TARGET FROM): the headers FROM compiled, for a
# target built with the same flags.
function(vantrel_reuse_precompiled target from)
  if(VANTREL_PCH)
    target_precompile_headers(${target} REUSE_FROM ${from})
  endif()
endfunction()
