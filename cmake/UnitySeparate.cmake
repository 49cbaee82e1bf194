# Sources that compile on their own in a unity build, for clashes cmake/unity_groups.py
# cannot see.
set(VG_UNITY_SEPARATE
)
