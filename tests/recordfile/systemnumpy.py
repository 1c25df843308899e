"""numpy for the check and reference scripts: a script that a Python without numpy started runs again
under the system's Python, which has it. Import it before anything that needs numpy:
    from systemnumpy import np
"""

import os
import sys

try:
    import numpy as np  # noqa: F401
except ImportError:
    if sys.executable != "/usr/bin/python3" and os.path.exists("/usr/bin/python3"):
        os.execv("/usr/bin/python3", ["/usr/bin/python3"] + sys.argv)
    raise
