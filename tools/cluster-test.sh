#!/bin/bash
# Runs the README's Slurm recipe on a private one-node Slurm cluster and checks
# that the proof it leaves is complete, also after parts were requeued while
# they ran.
#
#   tools/cluster-test.sh [BUILD]     (BUILD holds the built telmaris; default build)
#
# Everything lives in a fresh temporary folder: slurm.conf, the state and spool
# folders, the munge key and socket, the logs and the parts folder. The ports
# are picked free at start, so a cluster the machine already has is not
# touched. munged, slurmctld and slurmd run as root, as Slurm's daemons do;
# every process this script starts is stopped again when it ends, also on
# Ctrl-C, and it checks that none of them is left. KEEP_CLUSTER_FILES=1
# keeps the folder (logs, outputs, journals) for a look afterwards.
set -euo pipefail

if [ "$(id -u)" -ne 0 ]; then
    echo "cluster-test: must run as root: munged, slurmctld and slurmd of the private" >&2
    echo "cluster run as root, as on a real cluster (try: sudo make cluster-test)." >&2
    exit 2
fi

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(realpath -m "${1:-$ROOT/build}")
SIDE=7
PARTS=20
MAXIMUM=261  # the proven maximum for side 7
REQUEUES=2   # parts to requeue while they search
DEADLINE=150 # seconds for the whole array, requeues included

say() { printf 'cluster-test: %s\n' "$*"; }
fail() {
    printf 'cluster-test: FAIL: %s\n' "$*" >&2
    exit 1
}

[ -x "$BUILD/telmaris" ] || fail "no $BUILD/telmaris; build it first (make build)."
"$ROOT/tools/install-deps.sh" --cluster
for tool in munged slurmctld slurmd sbatch squeue scontrol sinfo scancel pgrep; do
    command -v "$tool" >/dev/null ||
        fail "$tool is missing; tools/install-deps.sh --cluster installs it."
done

START=$(date +%s)
TMP=$(mktemp -d -t telmaris-cluster.XXXXXX)
chmod 700 "$TMP"
DAEMONS=() # pids of munged, slurmctld and slurmd, in the order started
ARRAY=""   # the job id of the array once submitted
KEEP=${KEEP_CLUSTER_FILES:-}

# Processes of this cluster: Slurm and munge daemons that were not there
# before we started (a machine's own cluster is left alone), and the jobs'
# processes, which carry a job id and our slurm.conf in their environment.
DAEMON_NAMES='^(munged|slurmctld|slurmd|slurmstepd)$'
daemons_now() { ps -e -o pid=,comm= | awk -v names="$DAEMON_NAMES" '$2 ~ names { print $1 }'; }
BEFORE=" $(daemons_now | tr '\n' ' ') "
ours() {
    local pid file
    {
        for pid in $(daemons_now); do
            [[ "$BEFORE" == *" $pid "* ]] || echo "$pid"
        done
        for file in $(grep -lsxzF "SLURM_CONF=$TMP/slurm.conf" /proc/[0-9]*/environ); do
            grep -qsz '^SLURM_JOB_ID=' "$file" && pid=${file#/proc/} && echo "${pid%/environ}"
        done
    } | sort -un | while read -r pid; do
        # A zombie has ended already; only its parent's wait is missing.
        { awk '/^State:/ { exit $2 == "Z" }' "/proc/$pid/status"; } 2>/dev/null && echo "$pid"
    done
}

stop_cluster() {
    local status=$? pid left i quiet signal
    trap - EXIT INT TERM
    set +e
    if [ -n "$ARRAY" ]; then
        # Cancel what is still queued or running, and let the job steps end
        # while slurmd and slurmctld are still there to hear of it. A step
        # that slurmd was just launching appears a moment after the cancel,
        # so the quiet has to last a while.
        scancel --quiet --full --signal=KILL "$ARRAY" >/dev/null 2>&1
        scancel --quiet "$ARRAY" >/dev/null 2>&1
        quiet=0
        i=$((SECONDS + 20))
        while [ "$quiet" -lt 5 ] && [ "$SECONDS" -lt "$i" ]; do
            if [ -z "$(squeue -h -t PD,R,CG,S,CF,RQ,RS -o %i 2>/dev/null)" ] &&
                [ -z "$(ours | grep -vxF "$(printf '%s\n' "${DAEMONS[@]}")")" ]; then
                quiet=$((quiet + 1))
            else
                quiet=0
            fi
            sleep 0.2
        done
    fi
    # Daemons last started first: slurmd, slurmctld, then munged.
    for ((i = ${#DAEMONS[@]} - 1; i >= 0; i--)); do
        pid=${DAEMONS[i]}
        kill -TERM "$pid" 2>/dev/null || continue
        for _ in $(seq 50); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -KILL "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    i=$((SECONDS + 5))
    while left=$(ours) && [ -n "$left" ] && [ "$SECONDS" -lt "$i" ]; do
        sleep 0.2
    done
    if [ -n "$left" ]; then
        # After a passing run nothing may be left; after a failure or a
        # signal the cleaning up simply goes on.
        if [ "$status" -eq 0 ]; then
            echo "cluster-test: FAIL: still running 5 s after the cluster was stopped:" >&2
            status=1
        else
            echo "cluster-test: stopping what the cluster left running:" >&2
        fi
        ps -o pid=,stat=,args= -p "$(paste -sd, <<<"$left")" >&2
        for signal in TERM KILL; do
            for pid in $(ours); do # the same test again right before the signal
                kill -"$signal" "$pid" 2>/dev/null
            done
            sleep 2
        done
        left=$(ours)
        if [ -n "$left" ]; then
            echo "cluster-test: FAIL: these would not stop:" >&2
            ps -o pid=,stat=,args= -p "$(paste -sd, <<<"$left")" >&2
            status=1
        fi
    fi
    if [ "$status" -ne 0 ]; then
        for log in "$TMP"/log/*.log "$WORK"/deel-*.err; do
            [ -s "$log" ] || continue
            echo "--- last lines of $log" >&2
            tail -n 15 "$log" >&2
        done
    fi
    if [ -n "$KEEP" ]; then
        say "files kept in $TMP"
    else
        rm -rf "$TMP"
    fi
    exit "$status"
}
trap stop_cluster EXIT
trap 'echo "cluster-test: interrupted; stopping the cluster" >&2; exit 130' INT
trap 'echo "cluster-test: terminated; stopping the cluster" >&2; exit 143' TERM

# A TCP port nobody on this machine uses, local or remote.
port_in_use() {
    local hex
    hex=$(printf ':%04X ' "$1")
    cat /proc/net/tcp /proc/net/tcp6 2>/dev/null | grep -qF "$hex"
}
free_port() {
    local p
    while :; do
        p=$((20000 + RANDOM % 30000))
        port_in_use "$p" || [ "$p" = "${1:-}" ] || { echo "$p"; return; }
    done
}
CTLD_PORT=$(free_port)
SLURMD_PORT=$(free_port "$CTLD_PORT")
[ "$SLURMD_PORT" != "$CTLD_PORT" ] || SLURMD_PORT=$(free_port "$CTLD_PORT")

# The recipe exactly as the README shows it: the shell block that starts with
# #!/bin/sh and holds #SBATCH lines.
WORK=$TMP/werk
mkdir -p "$WORK" "$TMP/state" "$TMP/spool" "$TMP/log" "$TMP/munge"
awk '
    /^```/ { if (inblock) { if (text ~ /#SBATCH/) { printf "%s", text; exit } inblock = 0; text = "" }
             else if ($0 == "```sh") { inblock = 1; text = "" }
             next }
    inblock { text = text $0 "\n" }
' "$ROOT/README.md" >"$WORK/langste-rit.sh"
head -n 1 "$WORK/langste-rit.sh" | grep -qx '#!/bin/sh' ||
    fail "README.md has no Slurm recipe (a sh block with #SBATCH lines)."
grep -q -- '--parts-dir' "$WORK/langste-rit.sh" || fail "the README's Slurm recipe does not use --parts-dir."

# munge: a key of our own and a socket in our folder.
head -c 1024 /dev/urandom >"$TMP/munge/munge.key"
chmod 400 "$TMP/munge/munge.key"
chmod 700 "$TMP/munge"
SOCKET=$TMP/munge/munge.socket
# Each daemon in a session of its own: a Ctrl-C goes to this script's process
# group only, and the script stops the daemons in order.
setsid munged --foreground --force --key-file="$TMP/munge/munge.key" --socket="$SOCKET" \
    --pid-file="$TMP/munge/munged.pid" --seed-file="$TMP/munge/munged.seed" \
    --log-file="$TMP/log/munged.log" 2>>"$TMP/log/munged.log" &
DAEMONS+=($!)
for _ in $(seq 50); do
    [ -S "$SOCKET" ] && break
    sleep 0.1
done
[ -S "$SOCKET" ] || fail "munged did not start."
[ "$(cat "$TMP/munge/munged.pid")" = "${DAEMONS[0]}" ] || fail "munged runs under another process id than the one started."

HOST=$(hostname -s)
NODE=telmaris-knoop
CPUS=2 # one part of two threads at a time, so parts queue and run one by one
export SLURM_CONF=$TMP/slurm.conf
cat >"$SLURM_CONF" <<EOF
ClusterName=telmaris-test
SlurmctldHost=$HOST(127.0.0.1)
SlurmctldPort=$CTLD_PORT
SlurmdPort=$SLURMD_PORT
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
AuthInfo=socket=$SOCKET,cred_expire=10
CredType=cred/munge
StateSaveLocation=$TMP/state
SlurmdSpoolDir=$TMP/spool
SlurmctldPidFile=$TMP/slurmctld.pid
SlurmdPidFile=$TMP/slurmd.pid
SlurmctldLogFile=$TMP/log/slurmctld.log
SlurmdLogFile=$TMP/log/slurmd.log
SlurmctldDebug=info
SlurmdDebug=info
ProctrackType=proctrack/pgid
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
MpiDefault=none
SwitchType=switch/none
SchedulerType=sched/builtin
SchedulerParameters=batch_sched_delay=0
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
SlurmdParameters=config_overrides
ReturnToService=2
KillWait=5
MinJobAge=600
InactiveLimit=0
NodeName=$NODE NodeHostname=$HOST NodeAddr=127.0.0.1 CPUs=$CPUS State=UNKNOWN
PartitionName=test Nodes=$NODE Default=YES MaxTime=INFINITE State=UP
EOF
touch "$TMP/log/slurmctld.log" "$TMP/log/slurmd.log"

setsid slurmctld -D -i -f "$SLURM_CONF" >"$TMP/log/slurmctld.out" 2>&1 &
DAEMONS+=($!)
setsid slurmd -D -N "$NODE" -f "$SLURM_CONF" >"$TMP/log/slurmd.out" 2>&1 &
DAEMONS+=($!)
for _ in $(seq 200); do
    state=$(sinfo -h -n "$NODE" -o %T 2>/dev/null || true)
    [ "$state" = idle ] && break
    sleep 0.1
done
[ "$state" = idle ] || fail "the node did not become idle (state '${state:-none}')."
say "cluster up in $(($(date +%s) - START)) s (slurmctld port $CTLD_PORT, slurmd port $SLURMD_PORT)"

# The parts find telmaris on the PATH that sbatch hands on to the job.
export PATH="$BUILD:$PATH"
cd "$WORK"
ARRAY=$(sbatch --parsable --array=1-$PARTS langste-rit.sh $SIDE)
ARRAY=${ARRAY%%;*}
say "submitted: sbatch --array=1-$PARTS langste-rit.sh $SIDE (job $ARRAY)"

# The array's tasks that are not done yet, as "task state" lines.
tasks_left() { squeue -h -r -j "$ARRAY" -o '%K %T' 2>/dev/null || true; }

# The journal file a running telmaris writes, found among its open files.
journal_of() {
    local fd file
    for fd in /proc/"$1"/fd/*; do
        file=$(readlink "$fd" 2>/dev/null) || continue
        [[ "$file" == *.journaal ]] && { echo "$file"; return 0; }
    done
    return 1
}

# Holds the part's telmaris still (SIGSTOP) once its journal has at least
# WANT lines, letting it run on in short steps until then. Fails when the
# process ends first. A stopped part is what a preemption meets mid-search;
# Slurm sends SIGCONT with its SIGTERM, so the requeue wakes it to stop.
WANT=100
hold_part_way() {
    local pid=$1 file lines
    while kill -STOP "$pid" 2>/dev/null; do
        file=$(journal_of "$pid") || file=""
        lines=0
        [ -n "$file" ] && lines=$(wc -l <"$file")
        if [ "$lines" -ge "$WANT" ] && kill -0 "$pid" 2>/dev/null; then
            echo "$lines"
            return 0
        fi
        kill -CONT "$pid" 2>/dev/null || return 1
        sleep 0.01
    done
    return 1
}

# Requeue parts while they search, each task once, until two of them were
# requeued with part of their jobs journalled. A part that ends before that
# is let be and does not count; so is one seen too late.
declare -A TRIED=()
HIT=()
round=0
while [ "${#HIT[@]}" -lt "$REQUEUES" ]; do
    [ $(($(date +%s) - START)) -lt "$DEADLINE" ] || fail "the array did not end within $DEADLINE s."
    round=$((round + 1))
    found=0
    for pid in $(pgrep -x telmaris || true); do
        [ "$(readlink "/proc/$pid/cwd" 2>/dev/null)" = "$WORK" ] || continue
        found=1
        task=$({ tr '\0' '\n' <"/proc/$pid/environ"; } 2>/dev/null | sed -n 's/^SLURM_ARRAY_TASK_ID=//p')
        [ -n "$task" ] && [ -z "${TRIED[$task]:-}" ] || continue
        TRIED[$task]=1
        lines=$(hold_part_way "$pid") || continue
        state=$(squeue -h -j "${ARRAY}_$task" -o %T)
        [ "$state" = RUNNING ] || fail "part $task is held mid-search but Slurm says '$state'."
        if ! scontrol requeue "${ARRAY}_$task"; then
            kill -CONT "$pid" 2>/dev/null
            fail "scontrol requeue ${ARRAY}_$task failed."
        fi
        say "requeued part $task while it ran, with $lines of its jobs journalled"
        HIT+=("$task")
        for _ in $(seq 100); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -0 "$pid" 2>/dev/null && fail "part $task's telmaris did not stop on the requeue."
    done
    # Asking Slurm costs more than a look at the processes: now and then.
    if [ "$found" = 0 ] && [ $((round % 50)) = 0 ] && [ -z "$(tasks_left)" ]; then
        break
    fi
    sleep 0.01
done
if [ "${#HIT[@]}" -lt "$REQUEUES" ]; then
    fail "only ${#HIT[@]} of $REQUEUES parts could be requeued mid-search (tried: ${!TRIED[*]}): the parts ended too fast, so the test would prove less than it should."
fi

while [ -n "$(tasks_left)" ]; do
    [ $(($(date +%s) - START)) -lt "$DEADLINE" ] || fail "the array did not end within $DEADLINE s: $(tasks_left | tr '\n' ' ')"
    sleep 0.2
done
states=$(squeue -h -r -t all -j "$ARRAY" -o '%K %T' | sort -n)
bad=$(awk '$2 != "COMPLETED"' <<<"$states")
[ -z "$bad" ] || fail "parts that did not complete: $(tr '\n' ' ' <<<"$bad")"
[ "$(wc -l <<<"$states")" -eq "$PARTS" ] || fail "expected $PARTS parts, Slurm knows: $(tr '\n' ' ' <<<"$states")"
say "all $PARTS parts completed after $(($(date +%s) - START)) s"

# The merge step of the README.
STATUS_CMD="telmaris search --size $SIDE --exact --parts-dir delen-$SIDE --status"
set +e
status_out=$($STATUS_CMD)
status_rc=$?
set -e
printf '%s\n' "$status_out" | sed 's/^/  /'
[ "$status_rc" -eq 0 ] || fail "'$STATUS_CMD' exits $status_rc, not 0 (complete)."
[ "$(tail -n 1 <<<"$status_out")" = "bewezen maximum $MAXIMUM" ] ||
    fail "the status does not end with 'bewezen maximum $MAXIMUM'."
read -r done_jobs all_jobs < <(awk '$1 == "taken" && $3 == "van" { print $2, $4 }' <<<"$status_out")
[ -n "${all_jobs:-}" ] && [ "$done_jobs" = "$all_jobs" ] ||
    fail "the status does not say every job is done ('taken D van T')."
witness=$(awk '$1 == "beste" && $2 == "lengte" && $6 == "getuige" { print $7 }' <<<"$status_out")
[ -n "$witness" ] || fail "the status names no witness ('beste lengte L taak J getuige PATH')."

# Every job of the search in the journals exactly once, none else, and each
# journal (one run of one part) with jobs of its own part only: part K takes
# the jobs J with J mod M = K - 1. A line's job is the field after 'taak';
# fields after the ones known are allowed.
awk -v side="n$SIDE" -v all="$all_jobs" -v m="$PARTS" '
    $1 != side || $2 != "taak" || $3 !~ /^[0-9]+$/ { bad++; next }
    {
        j = $3 + 0
        seen[j]++
        if (FILENAME in part && part[FILENAME] != j % m) mixed[FILENAME] = 1
        part[FILENAME] = j % m
    }
    END {
        for (j = 0; j < all; j++) {
            if (!(j in seen)) missing++
            else if (seen[j] > 1) twice++
        }
        for (j in seen) if (j + 0 >= all) extra++
        for (f in mixed) mixes++
        if (bad || missing || twice || extra || mixes) {
            printf "journals: %d foreign lines, %d jobs missing, %d twice, %d beyond %d, %d files with jobs of more than one part\n",
                bad, missing, twice, extra, all, mixes
            exit 1
        }
    }' "delen-$SIDE"/*.journaal || fail "the journals do not hold every job exactly once, part by part."
journals=("delen-$SIDE"/*.journaal)
say "journals: each of the $all_jobs jobs exactly once, in ${#journals[@]} files"

# A part stopped part-way went on from its journal: its jobs lie in the file of
# the stopped run and in the one of the run after the requeue. The stopped run
# said so, and the run after it ended with the part's maximum.
for task in "${HIT[@]}"; do
    files=$(awk -v m="$PARTS" -v k="$task" '
        $2 == "taak" && $3 % m == k - 1 && !(FILENAME in seen) { seen[FILENAME] = 1; n++ }
        END { print n + 0 }' "delen-$SIDE"/*.journaal)
    [ "$files" -ge 2 ] || fail "part $task was requeued part-way but its jobs are in $files journal file(s), not in 2 or more."
    grep -Eq '^onvolledig [0-9]+ ' "deel-$task.uit" ||
        fail "the output of part $task does not show the run that the requeue stopped."
    [ "$(tail -n 1 "deel-$task.uit" | cut -d' ' -f1)" = maximum ] ||
        fail "part $task did not end with 'maximum' after its requeue."
done

check_out=$(telmaris check --csv "$witness") || fail "telmaris check refuses the witness $witness."
verdict=$(tail -n 1 <<<"$check_out" | tr -d '\r')  # CSV lines end in CR LF
printf '  %s\n' "$verdict"
# claim, lengte and oordeel, followed by the columns added after the first seven.
[[ "$verdict" == *",$MAXIMUM,$MAXIMUM,ok,"* ]] || fail "the witness is not ok with $MAXIMUM moves for telmaris check."

say "passed in $(($(date +%s) - START)) s"
