@echo off
rem KELBRO's nightly run on Windows, started by Task Scheduler (import
rem KELBRO-TASK.XML): for each node, in the node's own folder, the nights
rem its history misses (kelbro-backfill --catch-up), then yesterday
rem (kelbro); after every node, the bulletins and the web page that
rem REPORT.CONF names (kelbro-report).  Give each node a "call :node" line
rem below, with its folder and its configuration there, and copy
rem REPORT-EXAMPLE.CONF to REPORT.CONF beside this file.  The exit code is
rem 0 when every run did its work, else 1; each node's runs append what
rem they say to KELBRO.LOG in its folder, the report to REPORT.LOG here.
setlocal
set KELBRO=%~dp0
set STATUS=0
goto nodes

rem One node: its folder, then its configuration.
:node
pushd "%~1"
if errorlevel 1 (
  set STATUS=1
  exit /b 1
)
rem A catch-up that cannot run leaves the daily run to tell why.
"%KELBRO%kelbro-backfill.exe" --catch-up "%~2" >> KELBRO.LOG 2>&1
"%KELBRO%kelbro.exe" "%~2" >> KELBRO.LOG 2>&1
if errorlevel 1 set STATUS=1
popd
exit /b 0

:nodes
call :node C:\BBBS\NODE1 KELBRO.CFG
call :node C:\BBBS\NODE2 KELBRO.CFG

"%KELBRO%kelbro-report.exe" --report-config "%KELBRO%REPORT.CONF" --publish >> "%KELBRO%REPORT.LOG" 2>&1
if errorlevel 1 set STATUS=1
exit /b %STATUS%
