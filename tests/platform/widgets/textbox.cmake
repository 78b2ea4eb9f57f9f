# TextBox, LineBox and the key translation.
korvan_add_qtest(keycodes_test SOURCES keycodes_test.cpp LIBS platform_widgets)
korvan_add_qtest(textbox_content_test SOURCES textbox_content_test.cpp LIBS platform_widgets)
korvan_add_qtest(textbox_test SOURCES textbox_test.cpp LIBS platform_widgets)
korvan_add_qtest(textbox_linebox_test SOURCES textbox_linebox_test.cpp LIBS platform_widgets)
