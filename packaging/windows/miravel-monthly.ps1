# The monthly run on Windows (started by the task of miravel-monthly.xml): this month's offices
# into offices-YYYY-MM.csv (a job stopped last time goes on with --resume), then what changed
# since last month's file into changes-YYYY-MM.xlsx, in the folder $Dir.
param(
  [string]$Cli = "$env:ProgramFiles\Miravel\bin\miravel-cli.exe",
  [string]$Site = "1",
  [string[]]$Selection = @("--prefectures", "13,14"),
  [string]$Dir = "$env:USERPROFILE\Documents\miravel"
)
$this = Get-Date -Format "yyyy-MM"
$last = (Get-Date -Day 1).AddMonths(-1).ToString("yyyy-MM")
New-Item -ItemType Directory -Force -Path $Dir | Out-Null
& $Cli crawl --site $Site @Selection --out "$Dir\offices-$this.csv" --resume -q
# 0: done; 4: done with some pages missing (still worth comparing); 1: no office at all
# (nothing to compare); anything else is a failure the task's next attempt resumes.
if ($LASTEXITCODE -eq 1) { exit 0 }
if ($LASTEXITCODE -ne 0 -and $LASTEXITCODE -ne 4) { exit $LASTEXITCODE }
if (Test-Path "$Dir\offices-$last.csv") {
  & $Cli compare "$Dir\offices-$last.csv" "$Dir\offices-$this.csv" --out "$Dir\changes-$this.xlsx"
  exit $LASTEXITCODE
}
