#!/bin/sh
# Starts the installed program with the site's settings: the TORVENIX folder
# and the program folder (TORVENIX.INI, torvenix-relatorios.ini). Values
# already in the environment win over the file.
conf=/etc/torvenix-relatorios/torvenix-relatorios.conf
root=${TORVENIX_ROOT-}
folder=${TORVENIX_PROGRAM_DIR-}
if [ -r "$conf" ]; then
    . "$conf"
fi
[ -n "$root" ] && TORVENIX_ROOT=$root
[ -n "$folder" ] && TORVENIX_PROGRAM_DIR=$folder
: "${TORVENIX_PROGRAM_DIR:=/etc/torvenix-relatorios}"
export TORVENIX_ROOT TORVENIX_PROGRAM_DIR
exec /usr/lib/torvenix-relatorios/torvenix-relatorios "$@"
