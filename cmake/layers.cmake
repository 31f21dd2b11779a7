# SPDX-License-Identifier: GPL-3.0-or-later
# Which folders of src/ each library (one folder each) may include: itself and the libraries below it.
# check_layers.cmake fails on any other include; the programs' folders come last.
set(MUSHA_LAYERS text net files sources clients config search results actions sim cli ui)
set(MUSHA_LAYER_text text)
set(MUSHA_LAYER_net text net)
set(MUSHA_LAYER_files text files)
set(MUSHA_LAYER_sources text net files sources)
set(MUSHA_LAYER_clients text net clients)
set(MUSHA_LAYER_config text net files sources clients config)
set(MUSHA_LAYER_search text net files sources clients config search)
set(MUSHA_LAYER_results text net files sources clients config results)
set(MUSHA_LAYER_actions text net files sources clients config actions)
set(MUSHA_ENGINE text net files sources clients config search results actions)
set(MUSHA_LAYER_sim ${MUSHA_ENGINE} sim)
set(MUSHA_LAYER_cli ${MUSHA_ENGINE} sim cli)
set(MUSHA_LAYER_ui ${MUSHA_ENGINE} sim ui)
