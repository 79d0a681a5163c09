// Qt's own texts (standard buttons, file dialogs, context menus) in Japanese, so they match the
// window's texts: the translations Qt ships for its base module, from Qt's translations folder.
#pragma once

class QCoreApplication;

namespace ruvo::frontend {

// Installs the Japanese translation of Qt's own texts; false when the translation files are not
// installed (Qt's texts then stay English).
bool InstallQtTranslations(QCoreApplication& app);

}  // namespace ruvo::frontend
