#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""scripts/check-layers passes this tree and fails a copy of it with each kind of fault planted, naming it."""
import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
CHECK = ROOT / 'scripts' / 'check-layers'

# What is planted (file, text appended) and a piece of what the check must say of it.
PLANTED = [
    ('an include up the layers', [('core/Planted.h', '#include "app/TForm1.h"\n')],
     'core/Planted.h: includes app/, which is not below core/'),
    ('a widget module header by its path', [('core/Planted.h', '#include <QtWidgets/QLabel>\n')],
     'core/Planted.h: includes <QtWidgets/QLabel> of QtWidgets, which core/ may not use'),
    ('a widget class header', [('store/Planted.cpp', '#include <QPushButton>\n')],
     'store/Planted.cpp: includes <QPushButton> of QtWidgets, which store/ may not use'),
    ('D-Bus outside notify/', [('core/Planted.h', '#include <QDBusConnection>\n')],
     'core/Planted.h: includes <QDBusConnection> of QtDBus, which core/ may not use'),
    ('SQL outside store/', [('core/Planted.cpp', '#include <QSqlDatabase>\n')],
     'core/Planted.cpp: includes <QSqlDatabase> of QtSql, which core/ may not use'),
    ('a relative include', [('core/Planted.h', '#include "../base/Check.h"\n')],
     'core/Planted.h: includes "../base/Check.h" by a relative path'),
    ('files that include each other', [('base/PlantedA.h', '#include "base/PlantedB.h"\n'),
                                       ('base/PlantedB.h', '#include "PlantedC.h"\n'),
                                       ('base/PlantedC.h', '#include "base/PlantedA.h"\n')],
     'include cycle: base/PlantedA.h -> base/PlantedB.h -> base/PlantedC.h -> base/PlantedA.h'),
    ('a Qt module linked and not used', [('gbk/CMakeLists.txt', 'target_link_libraries(shoprank_gbk PUBLIC Qt6::Sql)\n')],
     'gbk/CMakeLists.txt: shoprank_gbk links Qt6::Sql, which gbk/ does not use'),
    ('a library linked and not used', [('format/CMakeLists.txt',
                                        'target_link_libraries(shoprank_format PUBLIC shoprank_gbk)\n')],
     'format/CMakeLists.txt: shoprank_format links shoprank_gbk, which format/ does not include'),
]


def copy_tree(to):
    for folder in ROOT.iterdir():
        if folder.is_dir() and (folder / 'CMakeLists.txt').exists() and folder.name not in ('build', 'tests'):
            shutil.copytree(folder, to / folder.name,
                            ignore=lambda d, names: [n for n in names if not n.endswith(('.h', '.cpp', '.txt'))
                                                     and not (pathlib.Path(d) / n).is_dir()])


def check(root):
    return subprocess.run([sys.executable, str(CHECK), '--root', str(root)], capture_output=True, text=True)


class CheckLayersTest(unittest.TestCase):
    def test_this_tree_passes(self):
        with tempfile.TemporaryDirectory() as work:
            copy_tree(pathlib.Path(work))
            run = check(work)
            self.assertEqual(run.returncode, 0, run.stderr)

    def test_each_planted_fault_fails_and_is_named(self):
        for what, plants, said in PLANTED:
            with self.subTest(what), tempfile.TemporaryDirectory() as work:
                copy_tree(pathlib.Path(work))
                for name, text in plants:
                    with open(pathlib.Path(work) / name, 'a', encoding='utf-8') as file:
                        file.write(text)
                run = check(work)
                self.assertEqual(run.returncode, 1, what)
                self.assertIn(said, run.stderr)


if __name__ == '__main__':
    unittest.main()
