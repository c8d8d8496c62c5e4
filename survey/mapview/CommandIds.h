/*
 * Gives each command one integer, so that a menu entry, a toolbar button and the code that handles
 * it can mean the same command. The values are all different and must stay so, since two commands
 * with one number could not be told apart. They follow no single sequence, so check the whole list
 * before choosing a new one.
 */
#pragma once

// Command identifiers shared by the menus, the toolbar and the windows that handle them.
inline constexpr int ID_FILE_NEW = 57600;
inline constexpr int ID_FILE_OPEN = 57601;
inline constexpr int ID_FILE_SAVE = 57603;
inline constexpr int ID_FILE_SAVE_AS = 2011;
inline constexpr int ID_FILE_PROPERTIES = 2005;
// FIRST and LAST bound an inclusive range of 11 identifiers, 2100 to 2110. No other command may
// take a number between them, and widening the range means moving LAST.
inline constexpr int ID_FILE_MRU_FIRST = 2100;
inline constexpr int ID_FILE_MRU_LAST = 2110;
inline constexpr int ID_APP_EXIT = 57665;
inline constexpr int ID_EDIT_UNDO = 57643;
inline constexpr int ID_EDIT_SAVE_MODE = 2014;
inline constexpr int ID_EDIT_ADD_ACCESS_POINT = 2012;
inline constexpr int ID_EDIT_ADD_SAMPLE_POINT = 2013;
inline constexpr int ID_EDIT_ACCESS_POINT = 2015;
inline constexpr int ID_EDIT_SAMPLE_POINT = 2016;
inline constexpr int ID_ACCESS_POINT_WEB = 2017;
inline constexpr int ID_ACCESS_POINT_TELNET = 2018;
inline constexpr int ID_ACCESS_POINT_SETTINGS = 2019;
inline constexpr int ID_SURVEY_ADD = 2023;
inline constexpr int ID_SURVEY_REMOVE = 2024;
inline constexpr int ID_SURVEY_IMPORT = 2025;
inline constexpr int ID_SURVEY_RENAME = 2026;
inline constexpr int ID_VIEW_TOOLBAR = 59392;
inline constexpr int ID_VIEW_FILTER_BAR = 2010;
inline constexpr int ID_VIEW_THROUGHPUT_GAUGE = 2009;
inline constexpr int ID_VIEW_STABILITY_GAUGE = 2008;
inline constexpr int ID_VIEW_SURVEY_BAR = 2022;
inline constexpr int ID_VIEW_STATUS_BAR = 59393;
inline constexpr int ID_VIEW_SETTINGS = 2021;
inline constexpr int ID_HELP_TIP_OF_THE_DAY = 105;
inline constexpr int ID_HELP_TUTORIAL = 2020;
inline constexpr int ID_APP_ABOUT = 57664;
inline constexpr int ID_NEXT_PANE = 57680;
inline constexpr int ID_PREV_PANE = 57681;
