# RichTextBox: content and positions, formatting, RTF and files, events and rendering.
foreach(part content format files events)
  korvan_add_qtest(test_richtextbox_${part}
    SOURCES richtextbox_${part}_test.cpp
    LIBS platform_widgets)
endforeach()
