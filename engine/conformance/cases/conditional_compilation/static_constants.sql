CREATE OR REPLACE PACKAGE build_options IS
  tracing CONSTANT BOOLEAN := TRUE;
  depth CONSTANT PLS_INTEGER := 4;
  deep CONSTANT BOOLEAN := depth > 3;
  not_static BOOLEAN := TRUE;
END;
/
BEGIN
  $IF DBMS_DB_VERSION.VER_LE_11_2 $THEN
    DBMS_OUTPUT.PUT_LINE('old release');
  $ELSIF DBMS_DB_VERSION.VERSION >= 12 $THEN
    DBMS_OUTPUT.PUT_LINE('release 12 or later');
  $END
  $IF DBMS_DB_VERSION.VER_LE_19 AND NOT DBMS_DB_VERSION.VER_LE_18 $THEN
    DBMS_OUTPUT.PUT_LINE('version ' || DBMS_DB_VERSION.VERSION || '.' || DBMS_DB_VERSION.RELEASE);
  $END
  $IF build_options.tracing AND build_options.deep $THEN
    DBMS_OUTPUT.PUT_LINE('tracing, depth ' || build_options.depth);
  $END
END;
/
BEGIN
  $IF build_options.not_static $THEN
    NULL;
  $END
  NULL;
END;
/
