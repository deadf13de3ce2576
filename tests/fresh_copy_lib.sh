# The start the fresh-copy tests share: a copy of every file git tracks or
# would track in SOURCE (as a clone of this work would hold), made in a
# temporary folder that is removed at the end, and entered; fail counts
# what went wrong. Without git, or outside a work tree, there is nothing to
# copy and the test ends at once, passed.
#   source=DIR; source fresh_copy_lib.sh
command -v git >/dev/null && git -C "$source" rev-parse --git-dir >/dev/null 2>&1 || {
  echo "not a git work tree: nothing to copy"; exit 0; }
fresh=$(mktemp -d)
trap 'rm -rf "$fresh"' EXIT
(cd "$source" && git ls-files -z -co --exclude-standard | xargs -0 cp --parents -t "$fresh")
cd "$fresh"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
