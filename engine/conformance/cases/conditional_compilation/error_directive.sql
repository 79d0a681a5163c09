CREATE OR REPLACE PROCEDURE needs_new_release IS
BEGIN
  $IF DBMS_DB_VERSION.VERSION < 23 $THEN
    $ERROR 'unit ' || $$PLSQL_UNIT || ' needs release 23, line ' || $$PLSQL_LINE $END
  $END
  NULL;
END;
/
BEGIN
  FOR e IN (SELECT line, position, text FROM user_errors
            WHERE name = 'NEEDS_NEW_RELEASE' ORDER BY sequence) LOOP
    DBMS_OUTPUT.PUT_LINE(e.line || '/' || e.position || ' ' || e.text);
  END LOOP;
END;
/
BEGIN
  $IF FALSE $THEN
    $ERROR 'not selected, so never raised' $END
  $END
  DBMS_OUTPUT.PUT_LINE('the unselected $ERROR is ignored');
END;
/
BEGIN
  $ERROR 'stop here' $END
  NULL;
END;
/
